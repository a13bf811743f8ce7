#include "load/qt_glue.h"

namespace tarvo {

WalkFeed::Post postTo(QObject* context) {
    // A call posted to an object that is deleted before it runs is dropped by Qt.
    return [context](std::function<void()> run) {
        QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
    };
}

}  // namespace tarvo
