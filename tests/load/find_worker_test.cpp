// The search's worker thread: finding forward and backward with wrapping, the count and the
// match's place, a new search dropping the old one, nodes added while it runs, and cancel.
#include "load/find_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;

// Collects reports as the window does, waiting for them where the window would go on.
class Reports {
public:
    Reports() : worker_([this] { wake(); }) {}

    FindWorker& worker() { return worker_; }

    // Reports of other searches taken so far, which the window would drop.
    int stale() const { return stale_; }

    // The reports of `search` until one passes `done`, which is returned.
    FindReport waitFor(std::uint64_t search, const std::function<bool(const FindReport&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            for (const FindReport& report : worker_.take()) {
                waiting_.push_back(report);
            }
            while (!waiting_.empty()) {
                const FindReport report = waiting_.front();
                waiting_.pop_front();
                if (report.search != search) {
                    ++stale_;
                    continue;
                }
                if (done(report)) {
                    return report;
                }
            }
            std::unique_lock lock(mutex_);
            if (!woken_.wait_until(lock, deadline,
                                   [this] { return std::exchange(wake_, false); })) {
                ADD_FAILURE() << "no report came";
                return {};
            }
        }
    }
    FindReport answer(std::uint64_t search) {
        return waitFor(search, [](const FindReport& report) { return report.found; });
    }
    FindReport finalCount(std::uint64_t search) {
        return waitFor(search, [](const FindReport& report) {
            return report.counted && (report.match == kNone || report.rank > 0);
        });
    }

private:
    // Runs on the worker's thread, which holds its own lock meanwhile: reports are taken
    // only outside this one.
    void wake() {
        std::lock_guard lock(mutex_);
        wake_ = true;
        woken_.notify_all();
    }

    std::deque<FindReport> waiting_;
    int stale_ = 0;
    std::mutex mutex_;
    bool wake_ = false;
    std::condition_variable woken_;
    FindWorker worker_;
};

// Nodes 1..n under a root: "n:<i> (integer)", every tenth also "hit".
void addNumbers(NodeStore& store, NodeStore::Id root, int from, int to) {
    for (int i = from; i < to; ++i) {
        std::u16string text;
        for (char c : std::to_string(i)) {
            text += static_cast<char16_t>(c);
        }
        store.addValue(root, i % 10 == 0 ? u"hit" : u"n", text, ValueKind::Integer);
    }
}

class FindWorkerTest : public ::testing::Test {
protected:
    FindWorkerTest() {
        root_ = store_.addObject(kNone, u"JSON", u"");
        addNumbers(store_, root_, 1, 200000);
    }

    NodeStore store_;
    NodeStore::Id root_;
    Reports reports_;
};

TEST_F(FindWorkerTest, FindsForwardAndBackwardWrapping) {
    FindWorker& worker = reports_.worker();
    struct Case {
        NodeStore::Id from;
        bool forward;
        NodeStore::Id match;
    };
    // Node i holds number i; hits are at 10, 20, ... 199990.
    const Case cases[] = {
        {0, true, 10},   {10, true, 10},  {11, true, 20},     {199991, true, 10},
        {19, false, 10}, {10, false, 10}, {9, false, 199990}, {kNone - 1, false, 199990},
    };
    for (const Case& c : cases) {
        const std::uint64_t search = worker.find(u"HIT", store_.snapshot(), c.from, c.forward);
        EXPECT_EQ(reports_.answer(search).match, c.match) << c.from << " " << c.forward;
    }
}

TEST_F(FindWorkerTest, CountsAndPlacesTheMatch) {
    FindWorker& worker = reports_.worker();
    const std::uint64_t search = worker.find(u"hit:1999", store_.snapshot(), 150000, true);
    const FindReport answer = reports_.answer(search);
    EXPECT_EQ(answer.match, 199900u);
    const FindReport count = reports_.finalCount(search);
    EXPECT_EQ(count.total, 11u);  // 19990 and 199900 to 199990
    EXPECT_EQ(count.rank, 2u);
    // The next match with the same text keeps the count.
    const std::uint64_t next = worker.find(u"hit:1999", store_.snapshot(), 199901, true);
    EXPECT_EQ(reports_.answer(next).match, 199910u);
    EXPECT_EQ(reports_.finalCount(next).rank, 3u);
}

TEST_F(FindWorkerTest, NothingFoundIsReportedWithACountOfNone) {
    const std::uint64_t search = reports_.worker().find(u"zzz", store_.snapshot(), 0, true);
    const FindReport answer = reports_.answer(search);
    EXPECT_EQ(answer.match, kNone);
    EXPECT_EQ(reports_.finalCount(search).total, 0u);
}

TEST_F(FindWorkerTest, ANewSearchDropsTheOld) {
    FindWorker& worker = reports_.worker();
    worker.find(u"h", store_.snapshot(), 0, true);
    worker.find(u"hi", store_.snapshot(), 0, true);
    const std::uint64_t last = worker.find(u"hit:77", store_.snapshot(), 0, true);
    EXPECT_EQ(reports_.answer(last).match, 770u);      // waitFor checks every report is the last's
    EXPECT_EQ(reports_.finalCount(last).total, 111u);  // 770, 7700-7790, 77000-77990
}

TEST_F(FindWorkerTest, NodesAddedLaterAreCountedAndSearched) {
    FindWorker& worker = reports_.worker();
    const std::uint64_t search = worker.find(u"late:", store_.snapshot(), 0, true);
    EXPECT_EQ(reports_.answer(search).match, kNone);
    for (int i = 0; i < 3; ++i) {
        store_.addValue(root_, u"late", u"1", ValueKind::Integer);
    }
    worker.extend(store_.snapshot());
    EXPECT_EQ(reports_.answer(search).match, 200000u);
    const FindReport count = reports_.finalCount(search);
    EXPECT_EQ(count.total, 3u);
    EXPECT_EQ(count.rank, 1u);
}

TEST_F(FindWorkerTest, CancelLetsTheStoreBeCleared) {
    FindWorker& worker = reports_.worker();
    worker.find(u"no such text", store_.snapshot(), 0, true);
    worker.cancel();
    store_.clear();
    EXPECT_TRUE(worker.take().empty());
    // The worker serves a search on the new nodes.
    const NodeStore::Id root = store_.addObject(kNone, u"JSON", u"");
    store_.addValue(root, u"x", u"y", ValueKind::String);
    const std::uint64_t search = worker.find(u"x:Y", store_.snapshot(), 0, true);
    EXPECT_EQ(reports_.answer(search).match, 1u);
}

}  // namespace
}  // namespace tarvo
