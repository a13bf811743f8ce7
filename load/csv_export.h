#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "load/document.h"
#include "load/worker_thread.h"

namespace tarvo {

// Writes the records of a document as CSV to a file, on a worker of its own: the elements of
// the array at `arrayPath`, or the records of a text read as records (see RecordTable). The
// text is read again from its source, twice, and the CSV written to a temporary file beside
// the target, which replaces the target only once it is complete: a failure or a stop leaves
// no part of a file. Destroying the export stops it.
class CsvExport {
public:
    // Starts the export; raises Exception "Thread creation error: <reason>" when no worker
    // can be started.
    CsvExport(DocumentSource source, std::u16string arrayPath, std::string target);
    ~CsvExport();
    CsvExport(const CsvExport&) = delete;
    CsvExport& operator=(const CsvExport&) = delete;

    // Ends the export where it is: no file is written.
    void stop() { worker_.stop(); }
    // Safe to ask at any time.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Records read so far: by the first reading, which finds the columns, then by the second,
    // which writes the rows.
    std::uint64_t records() const { return records_.load(std::memory_order_relaxed); }
    bool writingRows() const { return writingRows_.load(std::memory_order_relaxed); }
    // Once finished: why no file was written (empty when it was), and whether because of a
    // stop.
    const std::string& failure() const { return failure_; }
    bool stopped() const { return stopped_; }
    const std::string& target() const { return target_; }

private:
    void run();

    DocumentSource source_;
    std::u16string arrayPath_;
    std::string target_;
    std::atomic<std::uint64_t> records_{0};
    std::atomic<bool> writingRows_{false};
    std::atomic<bool> finished_{false};
    // Written by the worker before finished_ is set, read after.
    std::string failure_;
    bool stopped_ = false;
    WorkerThread worker_;
};

}  // namespace tarvo
