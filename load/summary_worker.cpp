/*
 * Summarises stored records on one thread started at the first summarise(). summarise() stores the
 * job under a new run number; run() wakes, and runJob() copies the job and replays the stored
 * steps into a RecordSummarySink with the lock released, then relocks to publish the report. A
 * report is kept only when run_ has not moved on meanwhile, so a later summarise() or cancel()
 * discards it.
 */
#include "load/summary_worker.h"

#include <utility>

#include "model/record_summary_sink.h"
#include "model/stored_steps.h"
#include "platform/exception.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Nodes replayed between looks at the stop flag: a few milliseconds.
constexpr std::size_t kBlock = std::size_t{1} << 15;

}  // namespace

SummaryWorker::SummaryWorker(std::function<void()> wakeUp) : wakeUp_(std::move(wakeUp)) {}

SummaryWorker::~SummaryWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    changed_.notify_all();
    // quit_ ends run()'s loop and stop_ cuts a replay short at its next block, so the join need
    // not wait out a whole run.
    thread_.join();
}

std::uint64_t SummaryWorker::summarise(NodeStore::Snapshot nodes, RecordArray records) {
    if (!thread_.started()) {
        thread_.start([this] { run(); });
    }
    std::lock_guard lock(mutex_);
    ++run_;
    nodes_ = std::make_shared<const NodeStore::Snapshot>(std::move(nodes));
    records_ = std::move(records);
    report_.reset();
    pending_ = true;
    running_ = true;
    read_ = 0;
    total_ = records_.last > records_.first ? records_.last - records_.first : 0;
    // Ends the run before this one early; runJob() sets the flag afresh for the new run.
    stop_ = true;
    changed_.notify_all();
    return run_;
}

void SummaryWorker::stop() {
    std::lock_guard lock(mutex_);
    // Kept by run number so that a stop arriving before runJob() takes up the run still holds.
    stoppedRun_ = run_;
    stop_ = true;
}

void SummaryWorker::cancel() {
    std::unique_lock lock(mutex_);
    // A new run number makes runJob() drop the report of the run under way.
    ++run_;
    nodes_.reset();
    report_.reset();
    pending_ = false;
    running_ = false;
    stop_ = true;
    changed_.notify_all();
    // Returns once runJob() has relocked and cleared busy_.
    changed_.wait(lock, [this] { return !busy_; });
}

bool SummaryWorker::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

double SummaryWorker::Progress() const {
    const std::uint64_t total = total_;
    return total == 0 ? 1.0 : static_cast<double>(read_) / static_cast<double>(total);
}

std::optional<SummaryReport> SummaryWorker::take() {
    std::lock_guard lock(mutex_);
    if (report_) {
        // Running() stays true until the report is taken, not only until the run ends.
        running_ = false;
    }
    return std::exchange(report_, std::nullopt);
}

void SummaryWorker::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (pending_) {
            runJob(lock);
        } else {
            changed_.wait(lock);
        }
    }
}

// The run reads with the lock released, holding its own reference to the snapshot; `busy_`
// tells cancel() when it is over. Its report counts only if no new run or cancel came
// meanwhile.
void SummaryWorker::runJob(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t run = run_;
    const auto nodes = nodes_;
    const RecordArray records = records_;
    pending_ = false;
    // A stop may come before the run starts.
    stop_ = stoppedRun_ == run;
    busy_ = true;
    lock.unlock();

    SummaryReport report;
    report.run = run;
    RecordSummary summary;
    std::string path;
    // Declared before sink, which views its bytes, so it outlives the sink.
    appendUtf8(path, records.path);
    RecordSummarySink<char8_t> sink(
        summary, std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    StoredStepReplay replay(*nodes, records.first, records.last);
    try {
        while (replay.replay(sink, kBlock)) {
            read_ = replay.next() - records.first;
            if (stop_.load(std::memory_order_relaxed)) {
                report.stopped = true;
                break;
            }
        }
        read_ = replay.next() - records.first;
        report.records = summary.records();
        report.members.reserve(summary.members());
        for (std::size_t row = 0; row < summary.members(); ++row) {
            report.members.push_back(summary.summary(row));
        }
    } catch (const Exception& e) {
        report.members.clear();
        report.error = e.what();
    }

    lock.lock();
    busy_ = false;
    changed_.notify_all();
    // A later summarise() or cancel() moved run_ on, or the worker is quitting: the report is
    // dropped.
    if (run != run_ || quit_) {
        return;
    }
    report_ = std::move(report);
    // Runs on this thread with mutex_ still held.
    wakeUp_();
}

}  // namespace tarvo
