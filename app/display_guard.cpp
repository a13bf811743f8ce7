#include "app/display_guard.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarvo {

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    // The toolkit first warns why the display failed ("could not connect to display :1"),
    // then gives up in general terms; the first warning is the reason to show.
    QString reason = held.empty() ? text.section(u'\n', 0, 0) : held.front().text;
    reason = reason.trimmed();
    if (!reason.endsWith(u'.')) {
        reason += u'.';
    }
    const QByteArray line = "tarvo: cannot open the window: " + reason.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    // The half-built application object must not be torn down: leave at once.
    std::_Exit(1);
}

}  // namespace

DisplayGuard::DisplayGuard() {
    held.clear();
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previousHandler) {
            previousHandler(message.type, context, message.text);
        } else {
            qt_message_output(message.type, context, message.text);
        }
    }
    held.clear();
}

}  // namespace tarvo
