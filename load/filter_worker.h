#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "load/worker_thread.h"
#include "model/find_options.h"
#include "model/node_matcher.h"
#include "model/node_store.h"
#include "model/visible_tree.h"

namespace tarvo {

// What a filter has kept so far.
struct FilterReport {
    std::uint64_t filter = 0;  // the filter() that asked for it
    std::shared_ptr<const VisibleTree> tree;
    bool done = false;  // every node handed over so far is filtered
};

// Keeps the nodes that match a find's text, with their ancestors, on a thread of its own,
// so the window never waits for a filter: it hands over a snapshot of the nodes and takes
// the growing tree of kept nodes back, now and again while a long filter runs and when it
// is done. More nodes handed over while a document loads are filtered in turn. A new
// filter() drops the one before it; reports of a dropped filter are not delivered.
class FilterWorker {
public:
    // `wakeUp` runs on the worker's thread when reports are waiting.
    explicit FilterWorker(std::function<void()> wakeUp);
    // Stops and joins the thread.
    ~FilterWorker();
    FilterWorker(const FilterWorker&) = delete;
    FilterWorker& operator=(const FilterWorker&) = delete;

    // Filters `nodes` by `text` matched as `options` say, and returns the filter's number,
    // which its reports carry. Raises EFindPattern, leaving the filter before it as it
    // was, when `text` is no valid pattern, and Exception "Thread creation error: <reason>"
    // when the thread cannot start.
    std::uint64_t filter(std::u16string_view text, NodeStore::Snapshot nodes,
                         const FindOptions& options = {});
    // More nodes have been added: the filter goes on over them.
    void extend(NodeStore::Snapshot nodes);
    // Drops the filter and returns once the worker reads nothing of the store, which may
    // then be cleared.
    void cancel();
    // The reports waiting, oldest first.
    std::vector<FilterReport> take();

private:
    void run();
    void runBlock(std::unique_lock<std::mutex>& lock);
    void dropFilter();

    std::function<void()> wakeUp_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};  // the unit of work under way is to end early
    bool quit_ = false;
    bool busy_ = false;  // a unit of work is reading the store

    std::uint64_t filter_ = 0;
    std::shared_ptr<const NodeMatcher> matcher_;
    std::shared_ptr<const NodeStore::Snapshot> nodes_;
    std::shared_ptr<VisibleTreeBuilder> builder_;
    std::chrono::steady_clock::time_point lastReport_;
    bool reported_ = false;  // the filter has reported since it started
    std::vector<FilterReport> reports_;
    WorkerThread thread_;
};

}  // namespace tarvo
