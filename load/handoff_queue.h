#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/exception.h"

namespace tarvo {

// Raised in a producer whose consumer has stopped listening (the window is closing).
class EHandOffStopped : public Exception {
public:
    EHandOffStopped() : Exception("The hand-off was stopped") {}
};

// The one channel from a worker thread to the UI thread: a bounded first-in-first-out
// queue. The producer blocks while it is full, so it never runs far ahead of the consumer.
// The consumer can hand a failure back (the producer raises it at its next push) or stop
// the channel (every push raises EHandOffStopped and what is queued is dropped).
template <typename Item>
class HandOffQueue {
public:
    // `wakeUp` runs on the producer's thread when an item arrives and the consumer has not
    // yet been told that there is something to take.
    HandOffQueue(std::size_t capacity, std::function<void()> wakeUp)
        : capacity_(capacity), wakeUp_(std::move(wakeUp)) {}

    void push(Item item) { put(std::move(item), true); }

    // The producer's last item: never raises, waits for room like push, and is dropped
    // only when the channel is stopped.
    void pushLast(Item item) noexcept {
        try {
            put(std::move(item), false);
        } catch (const EHandOffStopped&) {
            return;
        }
    }

    // Consumer: the oldest item, or nothing when the queue is empty. Once it has returned
    // nothing, the next push wakes the consumer again.
    std::optional<Item> tryPop() {
        std::unique_lock lock(mutex_);
        if (items_.empty()) {
            wakePending_ = false;
            return std::nullopt;
        }
        Item item = std::move(items_.front());
        items_.pop_front();
        lock.unlock();
        notFull_.notify_one();
        return item;
    }

    void fail(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex_);
            failure_ = std::move(failure);
        }
        notFull_.notify_all();
    }

    void stop() {
        std::deque<Item> dropped;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            dropped.swap(items_);
        }
        notFull_.notify_all();
    }

private:
    void put(Item item, bool raiseFailure) {
        bool wake = false;
        {
            std::unique_lock lock(mutex_);
            notFull_.wait(lock, [&] {
                return stopped_ || (raiseFailure && failure_) || items_.size() < capacity_;
            });
            if (stopped_) {
                throw EHandOffStopped();
            }
            if (raiseFailure && failure_) {
                std::rethrow_exception(failure_);
            }
            items_.push_back(std::move(item));
            wake = !wakePending_;
            wakePending_ = true;
        }
        if (wake) {
            wakeUp_();
        }
    }

    const std::size_t capacity_;
    const std::function<void()> wakeUp_;
    std::mutex mutex_;
    std::condition_variable notFull_;
    std::deque<Item> items_;
    std::exception_ptr failure_;
    bool stopped_ = false;
    bool wakePending_ = false;
};

}  // namespace tarvo
