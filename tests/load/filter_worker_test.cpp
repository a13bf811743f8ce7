// The filter's worker thread: the tree of kept nodes it hands over, a new filter dropping the
// old, nodes added while it runs, an invalid pattern, and cancel.
#include "load/filter_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;

// Collects reports as the window does, waiting for them where the window would go on; a
// report of another filter than the one waited for is a failure.
class FilterReports {
public:
    FilterReports() : worker_([this] { wake(); }) {}

    FilterWorker& worker() { return worker_; }

    // The reports of `filter` until one is done, which is returned; each grows from the one
    // before.
    FilterReport done(std::uint64_t filter) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::size_t size = 0;
        for (;;) {
            for (FilterReport& report : worker_.take()) {
                EXPECT_EQ(report.filter, filter);
                EXPECT_EQ(report.tree->grownFrom(), size);
                size = report.tree->size();
                if (report.done) {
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

private:
    void wake() {
        std::lock_guard lock(mutex_);
        wake_ = true;
        woken_.notify_all();
    }

    std::mutex mutex_;
    bool wake_ = false;
    std::condition_variable woken_;
    FilterWorker worker_;
};

// Nodes 1..n under a root, "n:<i> (integer)", every tenth "hit".
void addNumbers(NodeStore& store, NodeStore::Id root, int from, int to) {
    for (int i = from; i < to; ++i) {
        std::u16string text;
        for (char c : std::to_string(i)) {
            text += static_cast<char16_t>(c);
        }
        store.addValue(root, i % 10 == 0 ? u"hit" : u"n", text, ValueKind::Integer);
    }
}

class FilterWorkerTest : public ::testing::Test {
protected:
    FilterWorkerTest() {
        root_ = store_.addObject(kNone, u"JSON", u"");
        addNumbers(store_, root_, 1, 300000);
    }

    NodeStore store_;
    NodeStore::Id root_;
    FilterReports reports_;
};

TEST_F(FilterWorkerTest, KeepsTheMatchesWithTheirAncestors) {
    const std::uint64_t filter = reports_.worker().filter(u"HIT:", store_.snapshot());
    const FilterReport report = reports_.done(filter);
    ASSERT_TRUE(report.tree);
    const VisibleTree& kept = *report.tree;
    EXPECT_EQ(kept.matches(), 29999u);
    EXPECT_EQ(kept.filtered(), store_.size());
    EXPECT_EQ(kept.childCount(kNone), 1u);
    EXPECT_EQ(kept.childCount(root_), 29999u);
    EXPECT_EQ(kept.child(root_, 0), 10u);
    EXPECT_EQ(kept.child(root_, 29998), 299990u);
    EXPECT_EQ(kept.lineCount(), 29999u);  // the root has no line
}

TEST_F(FilterWorkerTest, ANewFilterDropsTheOld) {
    FilterWorker& worker = reports_.worker();
    worker.filter(u"n", store_.snapshot());
    worker.filter(u"hit", store_.snapshot(), {FindScope::Values});
    const std::uint64_t last = worker.filter(u"hit:777", store_.snapshot());
    // Every report taken is the last filter's.
    const FilterReport report = reports_.done(last);
    EXPECT_EQ(report.tree->matches(), 11u);  // 7770 and 77700 to 77790
}

TEST_F(FilterWorkerTest, NodesAddedLaterAreFiltered) {
    FilterWorker& worker = reports_.worker();
    const std::uint64_t filter = worker.filter(u"late", store_.snapshot());
    EXPECT_EQ(reports_.done(filter).tree->size(), 0u);
    const NodeStore::Id object = store_.addObject(root_, u"o", u"o");
    store_.addValue(object, u"late", u"1", ValueKind::Integer);
    worker.extend(store_.snapshot());
    const FilterReport report = reports_.done(filter);
    EXPECT_EQ(report.tree->matches(), 1u);
    EXPECT_EQ(report.tree->grownParents(),
              (std::vector<std::pair<NodeStore::Id, std::uint32_t>>{{kNone, 0}}));
    EXPECT_EQ(report.tree->child(object, 0), object + 1);
}

TEST_F(FilterWorkerTest, AnInvalidPatternLeavesTheFilterBefore) {
    FilterWorker& worker = reports_.worker();
    const std::uint64_t filter = worker.filter(u"hit:5", store_.snapshot());
    EXPECT_THROW(worker.filter(u"(", store_.snapshot(), {FindScope::Both, false, false, true}),
                 EFindPattern);
    EXPECT_EQ(reports_.done(filter).tree->matches(), 1111u);
}

TEST_F(FilterWorkerTest, CancelLetsTheStoreBeCleared) {
    FilterWorker& worker = reports_.worker();
    worker.filter(u"n", store_.snapshot());
    worker.cancel();
    store_.clear();
    EXPECT_TRUE(worker.take().empty());
    const NodeStore::Id root = store_.addObject(kNone, u"JSON", u"");
    store_.addValue(root, u"x", u"y", ValueKind::String);
    const std::uint64_t filter = worker.filter(u"x:Y", store_.snapshot());
    EXPECT_EQ(reports_.done(filter).tree->matches(), 1u);
}

}  // namespace
}  // namespace tarvo
