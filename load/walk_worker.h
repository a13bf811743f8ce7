#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "convert/tree_sink.h"
#include "load/handoff_queue.h"
#include "load/step_batch.h"
#include "load/worker_thread.h"
#include "model/chunk_supply.h"
#include "platform/json/json_reader.h"

namespace tarvo {

using StepQueue = HandOffQueue<std::unique_ptr<StepBatch>>;

// The walk's sink on the worker thread: copies each step into the current batch and hands
// full batches to the queue. A batch goes when it is full (StepBatch::kMaxSteps steps or
// kMaxChars characters) or has waited kMaxAge, so a small paste shows at once and a big
// load shows its progress.
class BatchingSink final : public TreeSink {
public:
    static constexpr std::chrono::milliseconds kMaxAge{10};

    BatchingSink(StepQueue& queue, BatchPool& pool, const std::atomic<bool>& stopping)
        : queue_(queue), pool_(pool), stopping_(stopping) {}

    void objectNode(const ObjectStep& step) override;
    void valueNode(const ValueStep& step) override;
    void emptyArray(const EmptyArrayStep& step) override;
    // The last batch goes with sendLast, once the worker knows how the walk ended.
    void finish() override {}
    // Hands over what is left, with the walk's end. Dropped when the walk was stopped.
    void sendLast(const WalkEnd& end);
    // That the walk's text opened, ahead of every step; or, as its last batch, why it did
    // not (null: there was no text to walk).
    void sendOpened();
    void sendUnopened(std::exception_ptr refusal);

private:
    StepBatch& batch();
    void sendIfFull();

    StepQueue& queue_;
    BatchPool& pool_;
    const std::atomic<bool>& stopping_;
    std::unique_ptr<StepBatch> batch_;
    std::chrono::steady_clock::time_point batchStart_;
};

// Makes a walk's reader on its worker thread, reading whatever that takes there: returns
// the reader, or null when there is no text to walk. Raises why the text cannot be opened;
// may raise anything once `stopping` is set.
using OpenReader = std::function<TJsonReader*(const std::atomic<bool>& stopping)>;

// The OpenReader of a reader that is ready at once, such as a paste's.
OpenReader readyReader(TJsonReader& reader);

// Walks one JSON reader on a thread of its own, handing the steps to the UI thread through
// its queue. The worker never touches a widget.
class WalkWorker {
public:
    static constexpr std::size_t kQueuedBatches = 8;

    // Starts the thread, which makes the reader with `open` and walks it; its first batch
    // says whether the reader was made (StepBatch::opened). `wakeUp` runs on it when steps
    // are waiting for the UI thread. While the walk runs, a second thread keeps `supply`,
    // when given, stocked with chunks for the store the steps go to.
    // Raises Exception "Thread creation error: <reason>" when no thread can be started.
    WalkWorker(OpenReader open, std::function<void()> wakeUp,
               std::shared_ptr<ChunkSupply> supply = nullptr);
    // Stops and joins the thread.
    ~WalkWorker();
    WalkWorker(const WalkWorker&) = delete;
    WalkWorker& operator=(const WalkWorker&) = delete;

    StepQueue& queue() { return queue_; }
    BatchPool& pool() { return pool_; }
    // Makes the walk end at its next step, drops what is queued and waits for the thread.
    void stop();
    // Waits for the thread to end after its last batch was taken, and stops the stocking.
    void join();

private:
    void walk(TJsonReader& reader, BatchingSink& sink);
    void openAndWalk(const OpenReader& open);

    StepQueue queue_;
    BatchPool pool_;
    const std::shared_ptr<ChunkSupply> supply_;
    std::jthread stocker_;
    WorkerThread thread_;
};

}  // namespace tarvo
