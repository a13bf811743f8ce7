/*
 * Builds the window from `create` inside runHandler, shows it and runs the Qt event loop, then
 * returns 0.
 */
#include "app/start.h"

#include <QApplication>

#include "app/error_box.h"

namespace tarvo {

int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& create) {
    std::unique_ptr<QWidget> window;
    runHandler(nullptr, [&] {
        window = create();
        window->show();
        QApplication::exec();
    });
    return 0;
}

}  // namespace tarvo
