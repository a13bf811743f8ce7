#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "load/walk_feed.h"
#include "platform/exception.h"

namespace tarvo {

// A UI thread stand-in: posted calls wait in a queue until the test runs them.
class PostedCalls {
public:
    WalkFeed::Post post() {
        return [this](std::function<void()> call) {
            {
                std::lock_guard lock(mutex_);
                calls_.push_back(std::move(call));
            }
            arrived_.notify_one();
        };
    }
    // Runs posted calls, waiting for the next, until `done`; false after 20 s without one.
    // A failure a call raises is counted, and its message kept, as the window's error box
    // would show it.
    bool runUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!arrived_.wait_for(lock, std::chrono::seconds(20),
                                       [&] { return !calls_.empty(); })) {
                    return false;
                }
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            try {
                call();
            } catch (const Exception& error) {
                ++raised;
                lastRaised = error.what();
            }
        }
        return true;
    }
    std::size_t waiting() {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }

    int raised = 0;
    std::string lastRaised;

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> calls_;
};

}  // namespace tarvo
