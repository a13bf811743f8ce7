#include "load/walk_worker.h"

#include <system_error>

#include "convert/token_walk.h"

namespace tarvo {

StepBatch& BatchingSink::batch() {
    if (stopping_.load(std::memory_order_relaxed)) {
        throw EHandOffStopped();
    }
    if (!batch_) {
        batch_ = pool_.take();
        batchStart_ = std::chrono::steady_clock::now();
    }
    return *batch_;
}

void BatchingSink::objectNode(const ObjectStep& step) {
    batch().add(step);
    sendIfFull();
}

void BatchingSink::valueNode(const ValueStep& step) {
    batch().add(step);
    sendIfFull();
}

void BatchingSink::emptyArray(const EmptyArrayStep& step) {
    batch().add(step);
    sendIfFull();
}

void BatchingSink::sendIfFull() {
    const std::size_t count = batch_->steps();
    // Reading the clock costs more than a step, so the age is looked at now and then.
    const bool old = count % 64 == 0 && std::chrono::steady_clock::now() - batchStart_ >= kMaxAge;
    // A batch with a long text goes at once: the queue then holds at most one such text a
    // batch.
    if (count >= StepBatch::kMaxSteps || batch_->chars() >= StepBatch::kMaxChars ||
        batch_->hasBlocks() || old) {
        queue_.push(std::move(batch_));
    }
}

void BatchingSink::sendLast(const WalkEnd& end) {
    if (stopping_.load(std::memory_order_relaxed)) {
        return;
    }
    std::unique_ptr<StepBatch> last = std::move(batch_);
    if (!last) {
        last = pool_.take();
    }
    last->last = true;
    last->end = end;
    queue_.pushLast(std::move(last));
}

void BatchingSink::sendOpened() {
    std::unique_ptr<StepBatch> opened = pool_.take();
    opened->opened = true;
    queue_.push(std::move(opened));
}

void BatchingSink::sendUnopened(std::exception_ptr refusal) {
    if (stopping_.load(std::memory_order_relaxed)) {
        return;
    }
    std::unique_ptr<StepBatch> last = pool_.take();
    last->last = true;
    if (refusal) {
        last->end = walkEndOf(refusal);
    }
    last->refusal = std::move(refusal);
    queue_.pushLast(std::move(last));
}

OpenReader readyReader(TJsonReader& reader) {
    return [&reader](const std::atomic<bool>&) { return &reader; };
}

WalkWorker::WalkWorker(OpenReader open, std::function<void()> wakeUp,
                       std::shared_ptr<ChunkSupply> supply)
    : queue_(kQueuedBatches, std::move(wakeUp)), supply_(std::move(supply)) {
    try {
        if (supply_) {
            stocker_ = std::jthread(
                [supply = supply_](std::stop_token stop) { supply->keepStocked(stop); });
        }
    } catch (const std::system_error& error) {
        throw Exception("Thread creation error: " + error.code().message());
    }
    thread_.start([this, open = std::move(open)] { openAndWalk(open); });
}

WalkWorker::~WalkWorker() {
    stop();
}

// A failure of any kind ends the walk quietly: what was built stays shown, and the last
// batch says how the walk ended. One escaping the thread would terminate the program.
void WalkWorker::walk(TJsonReader& reader, BatchingSink& sink) {
    WalkEnd end;
    try {
        walkTokens(reader, sink);
        end = walkEndOf(reader);
    } catch (...) {
        end = walkEndOf(std::current_exception());
    }
    sink.sendLast(end);
}

// A text that cannot be opened ends the walk before it began; why goes to the UI thread.
void WalkWorker::openAndWalk(const OpenReader& open) {
    BatchingSink sink(queue_, pool_, thread_.stopping());
    TJsonReader* reader = nullptr;
    try {
        reader = open(thread_.stopping());
        if (reader) {
            sink.sendOpened();
        }
    } catch (...) {
        sink.sendUnopened(std::current_exception());
        return;
    }
    if (!reader) {
        sink.sendUnopened(nullptr);
        return;
    }
    walk(*reader, sink);
}

void WalkWorker::stop() {
    thread_.stop();
    queue_.stop();
    join();
}

void WalkWorker::join() {
    thread_.join();
    if (stocker_.joinable()) {
        stocker_.request_stop();
        stocker_.join();
    }
}

}  // namespace tarvo
