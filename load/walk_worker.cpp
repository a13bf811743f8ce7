#include "load/walk_worker.h"

#include <system_error>

#include "convert/token_walk.h"

namespace tarvo {

std::unique_ptr<StepBatch> BatchPool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            std::unique_ptr<StepBatch> batch = std::move(spare_.back());
            spare_.pop_back();
            return batch;
        }
    }
    auto batch = std::make_unique<StepBatch>();
    batch->steps.reserve(BatchingSink::kMaxSteps);
    batch->chars.reserve(BatchingSink::kMaxChars / 8);
    return batch;
}

void BatchPool::giveBack(std::unique_ptr<StepBatch> batch) {
    // A batch that carried one huge value keeps its memory to itself.
    if (batch->chars.capacity() > 2 * BatchingSink::kMaxChars) {
        return;
    }
    batch->steps.clear();
    batch->chars.clear();
    batch->last = false;
    std::lock_guard lock(mutex_);
    if (spare_.size() < kKept) {
        spare_.push_back(std::move(batch));
    }
}

void BatchingSink::objectNode(const ObjectStep& step) {
    add(step.parent, false, kIconObject, step.caption, step.path);
}

void BatchingSink::valueNode(const ValueStep& step) {
    add(step.parent, true, step.iconIndex, step.name, step.text);
}

void BatchingSink::add(NodeId parent, bool value, int icon, std::u16string_view first,
                       std::u16string_view second) {
    if (stopping_.load(std::memory_order_relaxed)) {
        throw EHandOffStopped();
    }
    if (!batch_) {
        batch_ = pool_.take();
        batchStart_ = std::chrono::steady_clock::now();
    }
    std::u16string& chars = batch_->chars;
    const auto firstAt = static_cast<std::uint32_t>(chars.size());
    chars.append(first);
    const auto secondAt = static_cast<std::uint32_t>(chars.size());
    chars.append(second);
    batch_->steps.push_back({parent, value, static_cast<std::uint8_t>(icon), firstAt,
                             static_cast<std::uint32_t>(first.size()), secondAt,
                             static_cast<std::uint32_t>(second.size())});
    const std::size_t count = batch_->steps.size();
    // Reading the clock costs more than a step, so the age is looked at now and then.
    const bool old = count % 64 == 0 && std::chrono::steady_clock::now() - batchStart_ >= kMaxAge;
    if (count >= kMaxSteps || chars.size() >= kMaxChars || old) {
        queue_.push(take());
    }
}

std::unique_ptr<StepBatch> BatchingSink::take() {
    return std::move(batch_);
}

void BatchingSink::finish() {
    if (stopping_.load(std::memory_order_relaxed)) {
        return;
    }
    std::unique_ptr<StepBatch> last = take();
    if (!last) {
        last = pool_.take();
    }
    last->last = true;
    queue_.pushLast(std::move(last));
}

WalkWorker::WalkWorker(TJsonReader& reader, std::function<void()> wakeUp)
    : queue_(kQueuedBatches, std::move(wakeUp)) {
    try {
        thread_ = std::thread([this, &reader] { run(reader); });
    } catch (const std::system_error& error) {
        throw Exception("Thread creation error: " + error.code().message());
    }
}

WalkWorker::~WalkWorker() {
    stop();
}

void WalkWorker::run(TJsonReader& reader) {
    BatchingSink sink(queue_, pool_, stopping_);
    try {
        walkTokens(reader, sink);
    } catch (...) {
        // A failure of any kind ends the walk quietly: the finishing step has already been
        // queued, and what was built stays shown. One escaping the thread would terminate
        // the program.
        return;
    }
}

void WalkWorker::stop() {
    stopping_.store(true, std::memory_order_relaxed);
    queue_.stop();
    join();
}

void WalkWorker::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace tarvo
