#include "load/walk_feed.h"

#include <chrono>

namespace tarvo {

WalkFeed::WalkFeed(OpenReader open, FeedTarget& target, Post post)
    : target_(target),
      post_(std::move(post)),
      self_(std::make_shared<WalkFeed*>(this)),
      supply_(target.chunkSupply()) {
    worker_ = std::make_unique<WalkWorker>(
        std::move(open), [this] { this->post(); }, supply_);
}

WalkFeed::~WalkFeed() {
    worker_->stop();
    clearSupply();
}

void WalkFeed::clearSupply() {
    if (supply_) {
        supply_->clear();
    }
}

void WalkFeed::post() {
    post_([weak = std::weak_ptr<WalkFeed*>(self_)] {
        if (const auto self = weak.lock()) {
            (*self)->drain();
        }
    });
}

// A step the target refuses ends the walk: the worker raises the failure at its next
// hand-off, and the steps already on their way are dropped.
void WalkFeed::fail(std::exception_ptr failure) {
    failed_ = true;
    worker_->queue().fail(std::move(failure));
}

// The first batch of a walk: either it opened, and the walk goes
// on, or the walk ends here. False when nothing more is to be done in this turn.
bool WalkFeed::awaitOpening() {
    auto batch = worker_->queue().tryPop();
    if (!batch) {
        return false;
    }
    if ((*batch)->opened) {
        opened_ = true;
        worker_->pool().giveBack(std::move(*batch));
        try {
            target_.walkOpened();
        } catch (...) {
            fail(std::current_exception());
            post();
            throw;
        }
        return true;
    }
    worker_->join();
    const std::exception_ptr refusal = (*batch)->refusal;
    const WalkEnd end = std::move((*batch)->end);
    batch.reset();
    target_.walkEnded(end);
    if (refusal) {
        std::rethrow_exception(refusal);
    }
    return false;
}

void WalkFeed::applySlice(std::unique_ptr<StepBatch>& last, bool& more) {
    const auto deadline = std::chrono::steady_clock::now() + kSlice;
    while (auto batch = worker_->queue().tryPop()) {
        if (!failed_) {
            try {
                (*batch)->replay(target_);
            } catch (...) {
                fail(std::current_exception());
            }
        }
        if ((*batch)->last) {
            last = std::move(*batch);
            return;
        }
        worker_->pool().giveBack(std::move(*batch));
        if (std::chrono::steady_clock::now() >= deadline) {
            more = true;
            return;
        }
    }
}

// Applies waiting batches in token order for one slice and comes back on the next turn
// while more are waiting. Once the walk has failed, what still arrives is dropped unseen
// until the last batch, so a target that keeps failing cannot hold the busy state.
void WalkFeed::drain() {
    if (!opened_ && !awaitOpening()) {
        return;
    }
    std::unique_ptr<StepBatch> last;
    bool more = false;
    std::exception_ptr failure;
    if (failed_) {
        applySlice(last, more);
    } else {
        try {
            target_.beginSlice();
            applySlice(last, more);
            target_.endSlice(last != nullptr);
        } catch (...) {
            failure = std::current_exception();
            fail(failure);
            more = !last;
        }
    }
    if (last) {
        worker_->join();
        clearSupply();
        WalkEnd end = std::move(last->end);
        last.reset();
        target_.walkEnded(end);
    } else if (more) {
        post();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace tarvo
