// The summary's worker thread: the report of every record, a stop that keeps the records
// read so far, a new summary dropping the one before, and cancel.
#include "load/summary_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;

std::string bytes(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::u16string digits(int number) {
    std::u16string text;
    for (const char c : std::to_string(number)) {
        text += static_cast<char16_t>(c);
    }
    return text;
}

class SummaryWorkerTest : public ::testing::Test {
protected:
    // The records of a root array as the walk stores them: "[i]" with "n" and, in every
    // other record, "s".
    SummaryWorkerTest() : worker_([this] { wake(); }) {
        for (int i = 0; i < kRecords; ++i) {
            const std::u16string record = u"[" + digits(i) + u"]";
            const NodeStore::Id root = store_.addObject(kNone, u"JSON", record);
            store_.addValue(root, record + u".n", digits(i), ValueKind::Integer);
            if (i % 2 == 0) {
                store_.addValue(root, record + u".s", u"x", ValueKind::String);
            }
        }
    }

    RecordArray all() const { return {u"", 0, static_cast<NodeStore::Id>(store_.size())}; }

    // The report the window would take once woken.
    SummaryReport report() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            if (std::optional<SummaryReport> report = worker_.take()) {
                return std::move(*report);
            }
            std::unique_lock lock(mutex_);
            if (!woken_.wait_until(lock, deadline,
                                   [this] { return std::exchange(wake_, false); })) {
                ADD_FAILURE() << "no report came";
                return {};
            }
        }
    }

    static constexpr int kRecords = 200'000;
    NodeStore store_;
    SummaryWorker worker_;

private:
    void wake() {
        std::lock_guard lock(mutex_);
        wake_ = true;
        woken_.notify_all();
    }

    std::mutex mutex_;
    bool wake_ = false;
    std::condition_variable woken_;
};

TEST_F(SummaryWorkerTest, ReportsEveryMemberOfEveryRecord) {
    const std::uint64_t run = worker_.summarise(store_.snapshot(), all());
    EXPECT_TRUE(worker_.Running());
    const SummaryReport report = this->report();
    EXPECT_EQ(report.run, run);
    EXPECT_FALSE(report.stopped);
    EXPECT_TRUE(report.error.empty());
    EXPECT_EQ(report.records, std::uint64_t{kRecords});
    ASSERT_EQ(report.members.size(), 2u);
    EXPECT_EQ(bytes(report.members[0].path), "n");
    EXPECT_EQ(report.members[0].present, std::uint64_t{kRecords});
    EXPECT_EQ(bytes(report.members[0].maxNumber), "199999");
    EXPECT_EQ(bytes(report.members[1].path), "s");
    EXPECT_EQ(report.members[1].present, std::uint64_t{kRecords / 2});
    EXPECT_FALSE(worker_.Running());
    EXPECT_EQ(worker_.Progress(), 1.0);
}

// Stopped before it starts, the run reads one piece of the nodes and reports it.
TEST_F(SummaryWorkerTest, AStopReportsTheRecordsReadSoFar) {
    const std::uint64_t run = worker_.summarise(store_.snapshot(), all());
    worker_.stop();
    const SummaryReport report = this->report();
    EXPECT_EQ(report.run, run);
    EXPECT_TRUE(report.stopped);
    EXPECT_GT(report.records, 0u);
    EXPECT_LT(report.records, std::uint64_t{kRecords});
    ASSERT_FALSE(report.members.empty());
    EXPECT_EQ(report.members[0].present, report.records);
    EXPECT_LT(worker_.Progress(), 1.0);
}

TEST_F(SummaryWorkerTest, ANewSummaryDropsTheOneBefore) {
    worker_.summarise(store_.snapshot(), all());
    // Only the first record.
    const std::uint64_t second = worker_.summarise(store_.snapshot(), {u"", 0, 3});
    const SummaryReport report = this->report();
    EXPECT_EQ(report.run, second);
    EXPECT_EQ(report.records, 1u);
}

TEST_F(SummaryWorkerTest, CancelLeavesNoReport) {
    worker_.summarise(store_.snapshot(), all());
    worker_.cancel();
    EXPECT_FALSE(worker_.Running());
    EXPECT_FALSE(worker_.take().has_value());
    // The store may go now; the worker summarises again afterwards.
    const std::uint64_t run = worker_.summarise(store_.snapshot(), all());
    EXPECT_EQ(report().run, run);
}

}  // namespace
}  // namespace tarvo
