#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

namespace tarvo::testing {

// The longest time the event loop went without running a timer of its own, from its
// making on: whatever holds the loop up for longer shows as one long gap between ticks.
class LoopStallMeter final {
public:
    LoopStallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        clock_.start();
        timer_.start();
    }

    std::chrono::milliseconds longest() const { return std::chrono::milliseconds(longest_); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

}  // namespace tarvo::testing
