#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tarvo {

// A line that could not be read as a record: its record number, where the reader stopped
// (the file's own line, and position in UTF-16 units) and why.
struct RecordFailure {
    std::int64_t record = 0;
    std::int64_t line = 0;
    std::int64_t position = 0;
    std::string message;
};

// The lines that failed while a text was read as records. The reader's thread adds; any
// other thread may read meanwhile. Only the first kDetailed keep their messages, so that a
// text of failing lines costs a number a line.
class RecordFailures {
public:
    static constexpr std::size_t kDetailed = 100;

    void add(RecordFailure failure) {
        const std::lock_guard lock(mutex_);
        records_.push_back(failure.record);
        if (detailed_.size() < kDetailed) {
            detailed_.push_back(std::move(failure));
        }
    }
    std::size_t count() const {
        const std::lock_guard lock(mutex_);
        return records_.size();
    }
    // The first failures, with their messages, up to kDetailed.
    std::vector<RecordFailure> detailed() const {
        const std::lock_guard lock(mutex_);
        return detailed_;
    }
    // The record number of failure `index`, in the order of the text.
    std::int64_t record(std::size_t index) const {
        const std::lock_guard lock(mutex_);
        return records_.at(index);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::int64_t> records_;
    std::vector<RecordFailure> detailed_;
};

}  // namespace tarvo
