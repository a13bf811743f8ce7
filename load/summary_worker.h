#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "load/worker_thread.h"
#include "model/node_store.h"
#include "model/record_array.h"
#include "model/record_summary.h"

namespace tarvo {

// What a summary of records found.
struct SummaryReport {
    std::uint64_t run = 0;  // the summarise() that asked for it
    // Stopped before the end: the figures are those of the records read until then.
    bool stopped = false;
    std::uint64_t records = 0;
    std::vector<MemberSummary> members;  // in the order first met
    // Why the records could not be summarised; then there are no members.
    std::string error;
};

// Summarises the records of a loaded document on a thread of its own, so the window never
// waits for it: it hands over a snapshot of the nodes and where the records are, and takes
// the summary back once every record is read. The stored nodes are replayed as the walk's
// steps into the summary tarvo-dump makes, so both give the same figures. A new summarise()
// drops the run before it; reports of a dropped run are not delivered.
class SummaryWorker {
public:
    // `wakeUp` runs on the worker's thread when a report is waiting.
    explicit SummaryWorker(std::function<void()> wakeUp);
    // Stops and joins the thread.
    ~SummaryWorker();
    SummaryWorker(const SummaryWorker&) = delete;
    SummaryWorker& operator=(const SummaryWorker&) = delete;

    // Summarises the records `records` of `nodes`, and returns the run's number, which its
    // report carries. Raises Exception "Thread creation error: <reason>" when the thread
    // cannot start.
    std::uint64_t summarise(NodeStore::Snapshot nodes, RecordArray records);
    // Ends the run early: its report gives the records read so far.
    void stop();
    // Drops the run and returns once the worker reads nothing of the store, which may then
    // be cleared.
    void cancel();
    // True from summarise() until the run's report is taken, or the run dropped.
    bool Running() const;
    // The share of the run's nodes read, from 0 to 1.
    double Progress() const;
    // The report waiting, if any.
    std::optional<SummaryReport> take();

private:
    void run();
    void runJob(std::unique_lock<std::mutex>& lock);

    std::function<void()> wakeUp_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};  // the run under way is to end early
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> total_{0};
    bool quit_ = false;
    bool busy_ = false;     // a run is reading the store
    bool pending_ = false;  // a run is asked for and not yet started

    std::uint64_t run_ = 0;
    std::uint64_t stoppedRun_ = 0;
    bool running_ = false;
    std::shared_ptr<const NodeStore::Snapshot> nodes_;
    RecordArray records_;
    std::optional<SummaryReport> report_;
    WorkerThread thread_;
};

}  // namespace tarvo
