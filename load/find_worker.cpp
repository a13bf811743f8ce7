/*
 * Runs one search at a time on a worker thread. find() and extend() change the state under the
 * mutex and wake run(), which picks the next unit of work: a waiting request, then the rank of a
 * found match, then the next block of the count. Each unit copies what it needs and reads its
 * snapshot with the lock released. It keeps its result only if search_ is unchanged and stop_ is
 * unset. Results are queued as FindReports for take(), and wakeUp_ runs only when the queue was
 * empty.
 */
#include "load/find_worker.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tarvo {
namespace {

// Nodes counted in one go: a few milliseconds at most, so a new search never waits long
// and the count's progress shows.
constexpr std::size_t kCountBlock = std::size_t{1} << 16;
// Progress of a running count is reported at most this often.
constexpr std::chrono::milliseconds kCountReports{50};

}  // namespace

FindWorker::FindWorker(std::function<void()> wakeUp) : wakeUp_(std::move(wakeUp)) {}

FindWorker::~FindWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FindWorker::start() {
    if (!thread_.started()) {
        thread_.start([this] { run(); });
    }
}

std::uint64_t FindWorker::find(std::u16string_view text, NodeStore::Snapshot nodes, Id from,
                               bool forward, const FindOptions& options) {
    // Made without the lock, which the worker takes between nodes: compiling a pattern or
    // folding a long text takes a moment. Only this thread changes what is compared here.
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        // A new matcher is needed only when there is none or the text or options differ; keeping
        // the old one also keeps blockCounts_, so the count carries on.
        changed = !matcher_ || text != text_ || options != options_;
    }
    std::shared_ptr<const NodeMatcher> matcher;
    if (changed) {
        matcher = makeNodeMatcher(text, options);
    }
    start();
    std::lock_guard lock(mutex_);
    // A null matcher here means the same search, or that makeNodeMatcher raised before any state
    // changed.
    if (matcher) {
        dropSearch();
        text_ = text;
        options_ = options;
        matcher_ = std::move(matcher);
    }
    // Only a larger snapshot replaces the one held, so countedTo_ never lies past the nodes held.
    if (!nodes_ || nodes.size() > nodes_->size()) {
        nodes_ = std::make_shared<const NodeStore::Snapshot>(std::move(nodes));
    }
    ++search_;
    // wrap set: a find covers the whole store, going round past either end.
    request_ = Request{from, forward, true};
    match_ = NodeStore::kNone;
    notFound_ = false;
    rank_ = 0;
    reports_.clear();
    // Ends any unit under way; its result is then dropped, because search_ has moved on.
    stop_ = true;
    changed_.notify_all();
    return search_;
}

void FindWorker::extend(NodeStore::Snapshot nodes) {
    std::lock_guard lock(mutex_);
    if (!matcher_ || !nodes_ || nodes.size() <= nodes_->size()) {
        return;
    }
    const auto searched = static_cast<Id>(nodes_->size());
    nodes_ = std::make_shared<const NodeStore::Snapshot>(std::move(nodes));
    // Only a search that found nothing, with no request waiting, looks again: forward from the
    // first new node and without wrapping, since the older nodes were already searched.
    if (notFound_ && !request_) {
        request_ = Request{searched, true, false};
    }
    changed_.notify_all();
}

void FindWorker::cancel() {
    std::unique_lock lock(mutex_);
    dropSearch();
    ++search_;
    stop_ = true;
    changed_.notify_all();
    // Returns once the running unit has finished reading the snapshot; stop_ makes that happen
    // soon.
    changed_.wait(lock, [this] { return !busy_; });
}

std::vector<FindReport> FindWorker::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

void FindWorker::dropSearch() {
    text_.clear();
    matcher_.reset();
    nodes_.reset();
    request_.reset();
    match_ = NodeStore::kNone;
    notFound_ = false;
    rank_ = 0;
    // Clearing text_ and matcher_ makes the next find() build a fresh matcher and count from zero.
    blockCounts_.clear();
    countedTo_ = 0;
    total_ = 0;
    reports_.clear();
}

void FindWorker::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (request_) {
            const Request request = *request_;
            // Cleared before the work starts, so a find() arriving meanwhile leaves a fresh
            // request for the next turn.
            request_.reset();
            runFind(lock, request);
        } else if (matcher_ && match_ != NodeStore::kNone && rank_ == 0 && countedTo_ > match_) {
            computeRank(lock);
        } else if (matcher_ && nodes_ && countedTo_ < nodes_->size()) {
            runCount(lock);
        } else {
            changed_.wait(lock);
        }
    }
}

// Each unit of work reads the store with the lock released, holding its own references to
// the matcher and the snapshot; `busy_` tells cancel() when it is over. Its result counts
// only if no new search or cancel came meanwhile.
void FindWorker::runFind(std::unique_lock<std::mutex>& lock, Request request) {
    const std::uint64_t search = search_;
    const auto matcher = matcher_;
    const auto nodes = nodes_;
    stop_ = false;
    busy_ = true;
    lock.unlock();
    const auto size = static_cast<Id>(nodes->size());
    // A `from` past the end is clamped to the size.
    const Id from = std::min(request.from, size);
    Id match = NodeStore::kNone;
    if (request.forward) {
        match = matcher->findForward(*nodes, from, size, stop_);
        if (match == NodeStore::kNone && request.wrap) {
            match = matcher->findForward(*nodes, 0, from, stop_);
        }
    } else {
        // The end is exclusive, so `from` itself is included. With size 10 and from 4, the first
        // pass searches [0,5) and the wrap searches [5,10).
        const Id end = from < size ? from + 1 : size;
        match = matcher->findBackward(*nodes, 0, end, stop_);
        if (match == NodeStore::kNone && request.wrap) {
            match = matcher->findBackward(*nodes, end, size, stop_);
        }
    }
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    if (search != search_ || stop_) {
        return;
    }
    match_ = match;
    // notFound_ lets extend() search the nodes that come later.
    notFound_ = match == NodeStore::kNone;
    rank_ = 0;
    report(true);
}

void FindWorker::computeRank(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t search = search_;
    const auto matcher = matcher_;
    const auto nodes = nodes_;
    const Id match = match_;
    // Example: with match 70000, block = 70000 / 65536 = 1. before is blockCounts_[0], and count()
    // covers 65536 to 70000 inclusive.
    const std::size_t block = match / kCountBlock;
    const std::size_t before =
        std::accumulate(blockCounts_.begin(),
                        blockCounts_.begin() + static_cast<std::ptrdiff_t>(block), std::size_t{0});
    stop_ = false;
    busy_ = true;
    lock.unlock();
    const std::size_t inBlock =
        matcher->count(*nodes, static_cast<Id>(block * kCountBlock), match + 1, stop_);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    if (search != search_ || stop_) {
        return;
    }
    // A rank counted from 1, since the match itself is included.
    rank_ = before + inBlock;
    report(false);
}

void FindWorker::runCount(std::unique_lock<std::mutex>& lock) {
    // A block counted while it was the last, partly, is counted again whole.
    const std::size_t blockStart = countedTo_ / kCountBlock * kCountBlock;
    if (countedTo_ != blockStart) {
        total_ -= blockCounts_.back();
        blockCounts_.pop_back();
        countedTo_ = static_cast<Id>(blockStart);
    }
    const std::uint64_t search = search_;
    const auto matcher = matcher_;
    const auto nodes = nodes_;
    // Clamped to the snapshot, so the last block may be partial.
    const auto end = static_cast<Id>(std::min(nodes->size(), blockStart + kCountBlock));
    stop_ = false;
    busy_ = true;
    lock.unlock();
    const std::size_t found = matcher->count(*nodes, static_cast<Id>(blockStart), end, stop_);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    if (search != search_ || stop_) {
        return;
    }
    blockCounts_.push_back(found);
    total_ += found;
    countedTo_ = end;
    const auto now = std::chrono::steady_clock::now();
    // Reports once the count reaches the snapshot's end, otherwise at most every 50 ms.
    if (countedTo_ >= nodes_->size() || now - lastCountReport_ >= kCountReports) {
        lastCountReport_ = now;
        report(false);
    }
}

void FindWorker::report(bool found) {
    const bool wasEmpty = reports_.empty();
    reports_.push_back(
        {search_, match_, found, rank_, total_, nodes_ && countedTo_ >= nodes_->size()});
    if (wasEmpty) {
        wakeUp_();
    }
}

}  // namespace tarvo
