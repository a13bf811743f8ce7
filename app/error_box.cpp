#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/error_text.h"

namespace tarvo {

std::string exceptionMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        // A failure that is not an exception of ours or of the standard library has no
        // message to show.
        return {};
    }
}

QString errorBoxMessage(const std::exception_ptr& failure) {
    return QString::fromStdString(errorBoxText(exceptionMessage(failure)));
}

void showException(QWidget* owner, const std::exception_ptr& failure) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarvo"), errorBoxMessage(failure),
                    QMessageBox::Ok, owner ? owner : QApplication::activeWindow());
    box.exec();
}

}  // namespace tarvo
