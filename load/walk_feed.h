#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "convert/walk_end.h"
#include "load/step_batch.h"
#include "load/walk_worker.h"
#include "platform/json/json_reader.h"

namespace tarvo {

// What the UI thread does with a walk: applies its steps a slice at a time and runs the
// finishing step once.
class FeedTarget : public StepTarget {
public:
    // Around each slice of steps, so the views hear of a slice's nodes at once.
    virtual void beginSlice() = 0;
    virtual void endSlice(bool lastSlice) = 0;
    // The text was read and decodes, the walk begins. Comes before every slice; when the
    // text cannot be opened, walkEnded comes instead.
    virtual void walkOpened() = 0;
    // The finishing step, exactly once per walk and the feed's last call: the target may
    // destroy the feed in it.
    virtual void walkEnded(const WalkEnd& end) = 0;
    // Chunks for the store the steps go to, which the worker keeps ready; null: none.
    virtual std::shared_ptr<ChunkSupply> chunkSupply() { return nullptr; }
};

// One walk: its worker reads and walks on a thread of its own, and the feed applies the
// batches it hands over to a target on the UI thread, for at most one time slice per turn
// of the event loop, so painting and input keep their turns during a big load.
class WalkFeed {
public:
    // Runs a function on the UI thread at its next turn; called from any thread.
    using Post = std::function<void(std::function<void()>)>;

    static constexpr std::chrono::milliseconds kSlice{8};

    // Starts the walk over the reader `open` makes on the worker (readyReader for one made
    // already). Raises Exception "Thread creation error: <reason>" when no thread can be
    // started. When the reader cannot be made, walkEnded comes without walkOpened and the
    // failure, if any, is raised from the slice after it, for the error box. A failure
    // raised in a slice (by the target or in the feed) ends the walk as a failed step does
    // and is raised again from the slice, so that whoever runs posted functions can report
    // it; the finishing step still comes.
    WalkFeed(OpenReader open, FeedTarget& target, Post post);
    // Stops and joins the worker; no call reaches the target afterwards.
    ~WalkFeed();
    WalkFeed(const WalkFeed&) = delete;
    WalkFeed& operator=(const WalkFeed&) = delete;

private:
    void post();
    void drain();
    bool awaitOpening();
    void applySlice(std::unique_ptr<StepBatch>& last, bool& more);
    void fail(std::exception_ptr failure);
    void clearSupply();

    FeedTarget& target_;
    const Post post_;
    // Posted slices hold this weakly, so that one arriving after the feed is gone does
    // nothing.
    const std::shared_ptr<WalkFeed*> self_;
    bool failed_ = false;
    bool opened_ = false;
    // Emptied when the walk ends, so that what is in stock does not outlast the load.
    const std::shared_ptr<ChunkSupply> supply_;
    std::unique_ptr<WalkWorker> worker_;
};

}  // namespace tarvo
