#include "load/qt_glue.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarvo {

QString clipboardText() {
    return upToNul(QGuiApplication::clipboard()->text());
}

QString upToNul(QString text) {
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        text.truncate(nul);
    }
    return text;
}

WalkFeed::Post postTo(QObject* context) {
    // A call posted to an object that is deleted before it runs is dropped by Qt.
    return [context](std::function<void()> run) {
        QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
    };
}

}  // namespace tarvo
