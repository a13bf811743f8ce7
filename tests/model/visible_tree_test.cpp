// The nodes a filter keeps: a table of filters over one small tree with the kept tree's
// outline, its listing lines and its count of matches; the same tree built from the nodes
// in pieces, as a loading document hands them over; and the growth the views rely on, each
// new kept node a last child coming after all the kept nodes before it.
#include "model/visible_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "model/node_matcher.h"

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;
const std::atomic<bool> kGoOn{false};
using Ids = std::vector<NodeStore::Id>;

// Built as the walk builds two records of JSON Lines: {"data": {"items": [{"id": 7,
// "name": "deep match"}, {"id": 8}]}, "count": 2} and {"flag": true}.
class VisibleTreeTest : public ::testing::Test {
protected:
    VisibleTreeTest() {
        const auto root = store_.addObject(kNone, u"JSON", u"");                         // 0
        const auto data = store_.addObject(root, u"data", u"data");                      // 1
        const auto first = store_.addObject(data, u"data.items[0]", u"data.items[0]");   // 2
        store_.addValue(first, u"id", u"7", ValueKind::Integer);                         // 3
        store_.addValue(first, u"name", u"deep match", ValueKind::String);               // 4
        const auto second = store_.addObject(data, u"data.items[1]", u"data.items[1]");  // 5
        store_.addValue(second, u"id", u"8", ValueKind::Integer);                        // 6
        store_.addValue(root, u"count", u"2", ValueKind::Integer);                       // 7
        const auto next = store_.addObject(kNone, u"JSON", u"");                         // 8
        store_.addValue(next, u"flag", u"true", ValueKind::Boolean);                     // 9
    }

    // Filters the nodes handed over in pieces of `piece` nodes, building the tree after each.
    std::vector<std::shared_ptr<const VisibleTree>> filter(const NodeMatcher& matcher,
                                                           std::size_t piece) const {
        VisibleTreeBuilder builder;
        std::vector<std::shared_ptr<const VisibleTree>> trees;
        for (std::size_t end = 0; end < store_.size();) {
            const auto first = static_cast<NodeStore::Id>(end);
            end = std::min(store_.size(), end + piece);
            const NodeStore::Snapshot nodes = store_.snapshot(end);
            Ids matches;
            matcher.collect(nodes, first, static_cast<NodeStore::Id>(end), kGoOn, matches);
            builder.add(nodes, matches, static_cast<NodeStore::Id>(end));
            trees.push_back(builder.build());
        }
        return trees;
    }

    NodeStore store_;
};

// One line per kept node, two spaces a level: its id and its row among the kept children.
std::string outline(const VisibleTree& tree, NodeStore::Id parent = kNone, int depth = 0) {
    std::string out;
    for (std::uint32_t row = 0; row < tree.childCount(parent); ++row) {
        const NodeStore::Id id = tree.child(parent, row);
        out += std::string(2 * depth, ' ') + std::to_string(id) + '@' +
               std::to_string(tree.row(id)) + '\n';
        out += outline(tree, id, depth + 1);
    }
    return out;
}

Ids lines(const VisibleTree& tree) {
    Ids out;
    for (std::size_t line = 0; line < tree.lineCount(); ++line) {
        out.push_back(tree.lineNode(line));
        EXPECT_EQ(tree.lineOf(tree.lineNode(line)), static_cast<std::ptrdiff_t>(line));
    }
    return out;
}

struct Case {
    const char* name;
    std::u16string_view text;
    FindOptions options;
    std::size_t matches;
    std::string outline;
    Ids lines;  // the roots' paths are empty: they have none
};

const Case kCases[] = {
    {"match deep inside", u"deep", {}, 1, "0@0\n  1@0\n    2@0\n      4@0\n", {1, 2, 4}},
    {"matches at the roots", u"JSON", {}, 2, "0@0\n8@1\n", {}},
    {"no match", u"nowhere", {}, 0, "", {}},
    {"object name", u"items[1]", {FindScope::Names}, 1, "0@0\n  1@0\n    5@0\n", {1, 5}},
    {"an object and a value in it",
     u"items\\[0\\]|match",
     {FindScope::Both, false, false, true},
     2,
     "0@0\n  1@0\n    2@0\n      4@0\n",
     {1, 2, 4}},
    {"siblings in several subtrees",
     u"^(id|flag)$",
     {FindScope::Names, false, false, true},
     3,
     "0@0\n  1@0\n    2@0\n      3@0\n    5@1\n      6@0\n8@1\n  9@0\n",
     {1, 2, 3, 5, 6, 9}},
};

TEST_F(VisibleTreeTest, KeepsTheMatchesWithTheirAncestors) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto matcher = makeNodeMatcher(c.text, c.options);
        const auto tree = filter(*matcher, store_.size()).back();
        EXPECT_EQ(outline(*tree), c.outline);
        EXPECT_EQ(lines(*tree), c.lines);
        EXPECT_EQ(tree->matches(), c.matches);
        EXPECT_EQ(tree->filtered(), store_.size());
        for (NodeStore::Id id = 0; id < store_.size(); ++id) {
            EXPECT_EQ(tree->contains(id),
                      c.outline.find(std::to_string(id) + '@') != std::string::npos)
                << id;
        }
        // Each kept child's entry tells a value without the node being read.
        for (NodeStore::Id parent = kNone, next = 0; next <= store_.size(); parent = next++) {
            const VisibleTree::Children children = tree->children(parent);
            for (std::uint32_t row = 0; row < children.count; ++row) {
                const NodeStore::Id entry = children.first[row];
                EXPECT_EQ(VisibleTree::isValueEntry(entry),
                          store_.isValue(VisibleTree::idOf(entry)));
            }
        }
        EXPECT_EQ(tree->lineOf(7), -1);
    }
}

// Whatever pieces the nodes come in, the tree is the same in the end; each piece's tree
// keeps the one before it as its first nodes, and each node it adds comes after them, after
// the children its parent had kept before, and names the parents kept before that gained
// children: what the views take in as appended rows.
TEST_F(VisibleTreeTest, GrowsAsNodesComeInPieces) {
    for (const Case& c : kCases) {
        const auto matcher = makeNodeMatcher(c.text, c.options);
        for (std::size_t piece = 1; piece <= store_.size(); ++piece) {
            SCOPED_TRACE(::testing::Message() << c.name << " in pieces of " << piece);
            const auto trees = filter(*matcher, piece);
            EXPECT_EQ(outline(*trees.back()), c.outline);
            EXPECT_EQ(lines(*trees.back()), c.lines);
            EXPECT_EQ(trees.back()->matches(), c.matches);
            for (std::size_t i = 1; i < trees.size(); ++i) {
                const VisibleTree& before = *trees[i - 1];
                const VisibleTree& after = *trees[i];
                ASSERT_GE(after.size(), before.size());
                EXPECT_EQ(after.grownFrom(), before.size());
                std::vector<std::pair<NodeStore::Id, std::uint32_t>> grown;
                for (std::size_t n = 0; n < before.size(); ++n) {
                    EXPECT_EQ(after.node(n), before.node(n));
                }
                for (std::size_t n = before.size(); n < after.size(); ++n) {
                    const NodeStore::Id id = after.node(n);
                    const NodeStore::Id parent = store_.parent(id);
                    EXPECT_TRUE(n == 0 || after.node(n - 1) < id);
                    if (parent == kNone || before.contains(parent)) {
                        EXPECT_GE(after.row(id), before.childCount(parent));
                        const std::pair<NodeStore::Id, std::uint32_t> was{
                            parent, before.childCount(parent)};
                        if (std::find(grown.begin(), grown.end(), was) == grown.end()) {
                            grown.push_back(was);
                        }
                    }
                }
                // The parents the views announce new rows of, each with the rows it had.
                EXPECT_EQ(after.grownParents(), grown);
                for (std::size_t line = 0; line < before.lineCount(); ++line) {
                    EXPECT_EQ(after.lineNode(line), before.lineNode(line));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvo
