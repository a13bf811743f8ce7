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
#include "model/chunk_supply.h"
#include "platform/json/json_reader.h"

namespace tarvo {

using StepQueue = HandOffQueue<std::unique_ptr<StepBatch>>;

// The walk's sink on the worker thread: copies each step into the current batch and hands
// full batches to the queue. A batch goes when it holds kMaxSteps steps or kMaxChars
// characters, or has waited kMaxAge, so a small paste shows at once and a big load shows
// its progress.
class BatchingSink final : public TreeSink {
public:
    // Each batch costs the UI thread a share of a turn and the worker a hand-off: a few
    // milliseconds' worth of steps keep both few on a big load and still fit in a slice.
    static constexpr std::size_t kMaxSteps = 16384;
    static constexpr std::size_t kMaxChars = std::size_t{1} << 20;
    static constexpr std::chrono::milliseconds kMaxAge{10};

    BatchingSink(StepQueue& queue, BatchPool& pool, const std::atomic<bool>& stopping)
        : queue_(queue), pool_(pool), stopping_(stopping) {}

    void objectNode(const ObjectStep& step) override;
    void valueNode(const ValueStep& step) override;
    // The last batch goes with sendLast, once the worker knows how the walk ended.
    void finish() override {}
    // Hands over what is left, with the walk's end. Dropped when the walk was stopped.
    void sendLast(const WalkEnd& end);
    // For a walk that opens its own text: that it opened, ahead of every step; or, as its
    // last batch, why it did not (null: there was no text to walk).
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

// Walks one JSON reader on a thread of its own, handing the steps to the UI thread through
// its queue. The worker never touches a widget.
class WalkWorker {
public:
    static constexpr std::size_t kQueuedBatches = 8;

    // Starts the thread; `wakeUp` runs on it when steps are waiting for the UI thread. While
    // the walk runs, a second thread keeps `supply`, when given, stocked with chunks for the
    // store the steps go to.
    // Raises Exception "Thread creation error: <reason>" when no thread can be started.
    WalkWorker(TJsonReader& reader, std::function<void()> wakeUp,
               std::shared_ptr<ChunkSupply> supply = nullptr);
    // The same, with the reader made on the thread by `open`. Its first batch says whether
    // the reader was made (StepBatch::opened).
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
    void start(std::function<void()> run);
    void walk(TJsonReader& reader, BatchingSink& sink);
    void openAndWalk(const OpenReader& open);

    StepQueue queue_;
    BatchPool pool_;
    const std::shared_ptr<ChunkSupply> supply_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::jthread stocker_;
};

}  // namespace tarvo
