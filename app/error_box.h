#pragma once

#include <QString>
#include <exception>
#include <string>

class QWidget;

namespace tarvo {

// The message a failure carries: what() of a standard exception (ours derive from one),
// and an empty text for anything else.
std::string exceptionMessage(const std::exception_ptr& failure);

// The text the error box shows for a failure.
QString errorBoxMessage(const std::exception_ptr& failure);

// Shows the failure in a modal box captioned "Tarvo" with the error icon and an OK button,
// over `owner` (or the active window when it is null).
void showException(QWidget* owner, const std::exception_ptr& failure);

// Runs `handler`; a failure escaping it is shown in the error box, so no exception leaves
// a slot and the window stays usable.
template <typename Handler>
void runHandler(QWidget* owner, Handler&& handler) {
    try {
        handler();
    } catch (...) {
        showException(owner, std::current_exception());
    }
}

}  // namespace tarvo
