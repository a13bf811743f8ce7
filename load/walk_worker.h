#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "convert/tree_sink.h"
#include "load/handoff_queue.h"
#include "platform/json/json_reader.h"

namespace tarvo {

// One node step of the walk, its texts held in the batch's character store.
struct WalkStep {
    NodeId parent;
    bool value;
    std::uint8_t icon;
    std::uint32_t first;  // an object's caption, a value's name
    std::uint32_t firstLength;
    std::uint32_t second;  // an object's path, a value's text
    std::uint32_t secondLength;
};

// Steps travelling together from the worker to the UI thread, in token order. The last
// batch of a walk carries the finishing step after its node steps.
struct StepBatch {
    std::vector<WalkStep> steps;
    std::u16string chars;
    bool last = false;

    std::u16string_view first(const WalkStep& step) const {
        return {chars.data() + step.first, step.firstLength};
    }
    std::u16string_view second(const WalkStep& step) const {
        return {chars.data() + step.second, step.secondLength};
    }
};

using StepQueue = HandOffQueue<std::unique_ptr<StepBatch>>;

// Batches the UI thread has applied, kept for the worker to fill again: a fresh batch
// would cost new memory and its page faults every few milliseconds.
class BatchPool {
public:
    std::unique_ptr<StepBatch> take();
    void giveBack(std::unique_ptr<StepBatch> batch);

private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<std::unique_ptr<StepBatch>> spare_;
};

// The walk's sink on the worker thread: copies each step into the current batch and hands
// full batches to the queue. A batch goes when it holds kMaxSteps steps or kMaxChars
// characters, or has waited kMaxAge, so a small paste shows at once and a big load shows
// its progress.
class BatchingSink final : public TreeSink {
public:
    static constexpr std::size_t kMaxSteps = 4096;
    static constexpr std::size_t kMaxChars = std::size_t{1} << 20;
    static constexpr std::chrono::milliseconds kMaxAge{10};

    BatchingSink(StepQueue& queue, BatchPool& pool, const std::atomic<bool>& stopping)
        : queue_(queue), pool_(pool), stopping_(stopping) {}

    void objectNode(const ObjectStep& step) override;
    void valueNode(const ValueStep& step) override;
    void finish() override;

private:
    void add(NodeId parent, bool value, int icon, std::u16string_view first,
             std::u16string_view second);
    std::unique_ptr<StepBatch> take();

    StepQueue& queue_;
    BatchPool& pool_;
    const std::atomic<bool>& stopping_;
    std::unique_ptr<StepBatch> batch_;
    std::chrono::steady_clock::time_point batchStart_;
};

// Walks one JSON reader on a thread of its own, handing the steps to the UI thread through
// its queue. The worker never touches a widget.
class WalkWorker {
public:
    static constexpr std::size_t kQueuedBatches = 8;

    // Starts the thread; `wakeUp` runs on it when steps are waiting for the UI thread.
    // Raises Exception "Thread creation error: <reason>" when no thread can be started.
    WalkWorker(TJsonReader& reader, std::function<void()> wakeUp);
    // Stops and joins the thread.
    ~WalkWorker();
    WalkWorker(const WalkWorker&) = delete;
    WalkWorker& operator=(const WalkWorker&) = delete;

    StepQueue& queue() { return queue_; }
    BatchPool& pool() { return pool_; }
    // Makes the walk end at its next step, drops what is queued and waits for the thread.
    void stop();
    // Waits for the thread to end after its last batch was taken.
    void join();

private:
    void run(TJsonReader& reader);

    StepQueue queue_;
    BatchPool pool_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tarvo
