// The matchers read node by node only the nodes their filter lets through: over a store
// like a real document's (shared member names, narrow and wide texts, names too long to
// share, several chunks of text and a value longer than a chunk), the searches over ranges
// must find, count and collect exactly the nodes that match one by one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "model/node_matcher.h"
#include "model/node_store.h"

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;
const std::atomic<bool> kGoOn{false};
using Ids = std::vector<NodeStore::Id>;

constexpr FindScope kBoth = FindScope::Both;
constexpr FindScope kNames = FindScope::Names;
constexpr FindScope kValues = FindScope::Values;

// Records of members with shared names, narrow and wide values, every few records an
// object with a long unshared name, and one value longer than a chunk of the store's text
// whose "Xy" lies across the chunk's end.
class FilteredMatcherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        store_ = new NodeStore;
        const auto root = store_->addObject(kNone, u"JSON", u"");
        const std::u16string longName(70, u'n');
        const std::u16string_view cities[] = {u"Kraków", u"Tampere", u"\u212Aelvin", u"ΣΟΦΙΑ"};
        for (int i = 0; i < 40000; ++i) {
            const std::u16string path = u"records[" + std::u16string(1, u'0' + i % 10) + u"]";
            const auto record = store_->addObject(root, path, path);
            store_->addValue(record, u"active", i % 3 == 0 ? u"-1" : u"0", ValueKind::Boolean);
            store_->addValue(record, u"name", i % 7 == 0 ? u"美咲 deploy" : u"Søren deploying",
                             ValueKind::String);
            store_->addValue(record, u"city", cities[i % 4], ValueKind::String);
            store_->addValue(record, u"tags[0]", i % 11 == 0 ? u"active:-1" : u"mobile",
                             ValueKind::String);
            if (i % 5 == 0) {
                store_->addValue(record, longName + u"active", u"-1x", ValueKind::String);
            }
            if (i == 20000) {
                std::u16string text(1'100'000, u'b');
                text.replace(text.size() - 1'048'576 - 1, 2, u"Xy");
                store_->addValue(record, u"long", text, ValueKind::String);
            }
        }
    }
    static void TearDownTestSuite() { delete store_; }

    static NodeStore* store_;
};

NodeStore* FilteredMatcherTest::store_ = nullptr;

TEST_F(FilteredMatcherTest, RangesFindWhatNodeByNodeFinds) {
    struct Row {
        std::u16string_view text;
        FindOptions options;
    };
    const Row rows[] = {
        // A match that runs from a shared name through the joint into the value.
        {u"active:-1", {kBoth}},
        {u"e:-1 (b", {kBoth}},
        // ...and one whose filtered units lie after the joint, or before it.
        {u"e:-1", {kBoth}},
        {u"ve:-1", {kBoth}},
        {u"active:-1", {kBoth, true}},
        {u"ACTIVE:-1", {kBoth, true}},
        {u"e:-", {kBoth, false, false, true}},
        {u"^active:", {kBoth, false, false, true}},
        {u"nactive:-1x", {kBoth, false, true}},
        {u"active", {kNames}},
        {u"active$", {kNames, false, false, true}},
        {u"^name$", {kNames, true, false, true}},
        {u"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnactive",
         {kNames, false, true}},
        {u"active:-1", {kValues, true}},
        // Case and whole words, in narrow and wide texts.
        {u"kraków", {kValues, true}},
        {u"Kraków", {kValues, true}},
        {u"KELVIN", {kValues, false, true}},
        {u"kelvin", {kBoth, false, false, true}},
        {u"σοφια", {kValues, false, true}},
        {u"deploy", {kBoth, false, true}},
        {u"\\bdeploy\\b", {kValues, false, false, true}},
        {u"\u7F8E\u54B2 deploy", {kValues, true}},
        {u"records\\[3\\]$", {kBoth, false, false, true}},
        {u"bXyb", {kValues, true}},
        {u"b+Xy", {kBoth, false, false, true}},
        // Nothing to filter by: every node is read.
        {u"a|b", {kBoth, false, false, true}},
        {u"x{0}", {kValues, false, false, true}},
    };
    const NodeStore::Snapshot nodes = store_->snapshot();
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::string(row.text.begin(), row.text.end()) << " scope "
                     << int(row.options.scope) << " case " << row.options.matchCase << " word "
                     << row.options.wholeWord << " regex " << row.options.regex);
        const auto matcher = makeNodeMatcher(row.text, row.options);
        Ids expected;
        for (NodeStore::Id id = 0; id < size; ++id) {
            if (matcher->matches(nodes, id, kGoOn)) {
                expected.push_back(id);
            }
        }
        Ids found;
        matcher->collect(nodes, 0, size, kGoOn, found);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(matcher->count(nodes, 0, size, kGoOn), expected.size());
        // From starts that fall inside blocks of nodes, both ways.
        for (const NodeStore::Id from : {0u, 1u, 300u, size / 2 + 77, size - 5}) {
            const auto after = std::lower_bound(expected.begin(), expected.end(), from);
            EXPECT_EQ(matcher->findForward(nodes, from, size, kGoOn),
                      after == expected.end() ? kNone : *after);
            EXPECT_EQ(matcher->findBackward(nodes, 0, from, kGoOn),
                      after == expected.begin() ? kNone : *(after - 1));
            EXPECT_EQ(matcher->count(nodes, from, size, kGoOn),
                      static_cast<std::size_t>(expected.end() - after));
        }
    }
}

}  // namespace
}  // namespace tarvo
