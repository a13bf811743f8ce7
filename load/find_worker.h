#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "load/worker_thread.h"
#include "model/find_options.h"
#include "model/node_matcher.h"
#include "model/node_store.h"

namespace tarvo {

// What a search has found so far.
struct FindReport {
    std::uint64_t search = 0;  // the find() that asked for it
    // The node found, kNone when no node matches (yet: more nodes may come).
    NodeStore::Id match = NodeStore::kNone;
    bool found = false;  // this report answers the find(); otherwise it only counts
    // The match's place among all matches from 1, 0 while not yet known.
    std::size_t rank = 0;
    std::size_t total = 0;  // matches counted so far
    bool counted = false;   // all nodes searched so far are counted
};

// Searches the node store's captions, names or values on a thread of its own, so the window never
// waits for a search: it hands over a snapshot of the nodes and takes reports back. A new find()
// drops the one before it; with the same text and options the count goes on where it was. Reports
// of a dropped search are not delivered.
class FindWorker {
public:
    using Id = NodeStore::Id;

    // `wakeUp` runs on the worker's thread when reports are waiting.
    explicit FindWorker(std::function<void()> wakeUp);
    // Stops and joins the thread.
    ~FindWorker();
    FindWorker(const FindWorker&) = delete;
    FindWorker& operator=(const FindWorker&) = delete;

    // Finds `text` in `nodes`: forward, the first match at or after `from`, else the first
    // of all; backward, the last match at or before `from`, else the last of all. Returns
    // the search's number, which its reports carry. Raises EFindPattern, leaving the
    // search before it as it was, when `text` is no valid pattern, and Exception "Thread
    // creation error: <reason>" when the thread cannot start.
    std::uint64_t find(std::u16string_view text, NodeStore::Snapshot nodes, Id from, bool forward,
                       const FindOptions& options = {});
    // More nodes have been added: the count goes on over them, and a search that found
    // nothing looks in them.
    void extend(NodeStore::Snapshot nodes);
    // Drops the search and returns once the worker reads nothing of the store, which may
    // then be cleared.
    void cancel();
    // The reports waiting, oldest first.
    std::vector<FindReport> take();

private:
    struct Request {
        Id from;
        bool forward;
        bool wrap;
    };

    void start();
    void run();
    void runFind(std::unique_lock<std::mutex>& lock, Request request);
    void runCount(std::unique_lock<std::mutex>& lock);
    void computeRank(std::unique_lock<std::mutex>& lock);
    void report(bool found);
    void dropSearch();

    std::function<void()> wakeUp_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};  // the unit of work under way is to end early
    bool quit_ = false;
    bool busy_ = false;  // a unit of work is reading the store

    std::uint64_t search_ = 0;
    std::u16string text_;
    FindOptions options_;
    std::shared_ptr<const NodeMatcher> matcher_;
    std::shared_ptr<const NodeStore::Snapshot> nodes_;
    std::optional<Request> request_;
    Id match_ = NodeStore::kNone;
    bool notFound_ = false;
    std::size_t rank_ = 0;
    // Matches per block of nodes from the first; the last block may be partly counted.
    std::vector<std::size_t> blockCounts_;
    Id countedTo_ = 0;
    std::size_t total_ = 0;
    std::chrono::steady_clock::time_point lastCountReport_;
    std::vector<FindReport> reports_;
    WorkerThread thread_;
};

}  // namespace tarvo
