#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace tarvo {

// Builds the main window with `create`, shows it and runs the event loop until it is
// closed. A failure while the window is built, or one that escapes the loop, is shown in
// the error box; a window that failed to build is never shown. The exit code is always 0.
int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& create);

}  // namespace tarvo
