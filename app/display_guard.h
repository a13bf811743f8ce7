#pragma once

namespace tarvo {

// Held while the application object is built. Without a display the toolkit aborts the
// program there with a core dump and several lines of advice; under the guard it ends with
// one line on standard error naming the reason, and exit status 1. What the toolkit logs
// meanwhile is held back and passed on when the guard goes.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace tarvo
