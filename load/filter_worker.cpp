#include "load/filter_worker.h"

#include <algorithm>
#include <utility>

namespace tarvo {
namespace {

// Nodes filtered in one go: a few milliseconds at most, so a new filter never waits long.
constexpr std::size_t kBlock = std::size_t{1} << 16;
// A long filter hands over what it kept at most this often: each hand-over copies the
// kept tree, and the views take in its new rows.
constexpr std::chrono::milliseconds kReports{250};

}  // namespace

FilterWorker::FilterWorker(std::function<void()> wakeUp) : wakeUp_(std::move(wakeUp)) {}

FilterWorker::~FilterWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint64_t FilterWorker::filter(std::u16string_view text, NodeStore::Snapshot nodes,
                                   const FindOptions& options) {
    // Compiled without the lock, which the worker takes between blocks.
    std::shared_ptr<const NodeMatcher> matcher = makeNodeMatcher(text, options);
    if (!thread_.started()) {
        thread_.start([this] { run(); });
    }
    std::lock_guard lock(mutex_);
    dropFilter();
    ++filter_;
    matcher_ = std::move(matcher);
    nodes_ = std::make_shared<const NodeStore::Snapshot>(std::move(nodes));
    builder_ = std::make_shared<VisibleTreeBuilder>();
    lastReport_ = std::chrono::steady_clock::now();
    stop_ = true;
    changed_.notify_all();
    return filter_;
}

void FilterWorker::extend(NodeStore::Snapshot nodes) {
    std::lock_guard lock(mutex_);
    if (!matcher_ || nodes.size() <= nodes_->size()) {
        return;
    }
    nodes_ = std::make_shared<const NodeStore::Snapshot>(std::move(nodes));
    changed_.notify_all();
}

void FilterWorker::cancel() {
    std::unique_lock lock(mutex_);
    dropFilter();
    ++filter_;
    stop_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !busy_; });
}

std::vector<FilterReport> FilterWorker::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

void FilterWorker::dropFilter() {
    matcher_.reset();
    nodes_.reset();
    builder_.reset();
    reported_ = false;
    reports_.clear();
}

void FilterWorker::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (matcher_ && builder_->filtered() < nodes_->size()) {
            runBlock(lock);
        } else {
            changed_.wait(lock);
        }
    }
}

// A block is filtered with the lock released, holding its own references to the matcher,
// the snapshot and the builder; `busy_` tells cancel() when it is over. Its result counts
// only if no new filter or cancel came meanwhile, which drop the builder it added to.
void FilterWorker::runBlock(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t filter = filter_;
    const auto matcher = matcher_;
    const auto nodes = nodes_;
    const auto builder = builder_;
    const bool firstReport = !reported_;
    const auto lastReport = lastReport_;
    stop_ = false;
    busy_ = true;
    lock.unlock();
    const auto first = static_cast<NodeStore::Id>(builder->filtered());
    const auto last = static_cast<NodeStore::Id>(std::min(nodes->size(), first + kBlock));
    std::vector<NodeStore::Id> matches;
    matcher->collect(*nodes, first, last, stop_, matches);
    std::shared_ptr<const VisibleTree> tree;
    const auto now = std::chrono::steady_clock::now();
    if (!stop_.load(std::memory_order_relaxed)) {
        builder->add(*nodes, matches, last);
        // The first of a filter's reports comes soon, so that the views change at once.
        if (last == nodes->size() || now - lastReport >= (firstReport ? kReports / 2 : kReports)) {
            tree = builder->build();
        }
    }
    lock.lock();
    busy_ = false;
    changed_.notify_all();
    if (filter != filter_ || stop_ || !tree) {
        return;
    }
    lastReport_ = now;
    reported_ = true;
    const bool wasEmpty = reports_.empty();
    reports_.push_back({filter_, std::move(tree), last == nodes_->size()});
    if (wasEmpty) {
        wakeUp_();
    }
}

}  // namespace tarvo
