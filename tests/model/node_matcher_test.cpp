// Finding with options: names, values or both, match case, whole word and regular
// expressions, each as a table over one small tree; invalid patterns; the folded search's
// filter in the narrower scopes; the pattern matcher's ranges and stop.
#include "model/node_matcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "model/caption_search.h"
#include "model/case_folding.h"
#include "model/pattern_matcher.h"

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;
const std::atomic<bool> kGoOn{false};
using Ids = std::vector<NodeStore::Id>;

// Built as the walk builds {"data": {"flexbox": {"name": "Flex box", "links":
// ["https://flexbox.dev", {"title": "Grid"}]}, "count": 42}, "Flexbox": "flexboxes",
// "note": null, "wide": "ΣΟΦΙΑ Straße", "odd": "\ud800z1", "sum": "a+b"}.
class NodeMatcherTest : public ::testing::Test {
protected:
    NodeMatcherTest() {
        const auto root = store_.addObject(kNone, u"JSON", u"");                           // 0
        const auto data = store_.addObject(root, u"data", u"data");                        // 1
        const auto flexbox = store_.addObject(data, u"data.flexbox", u"data.flexbox");     // 2
        store_.addValue(flexbox, u"name", u"Flex box", ValueKind::String);                 // 3
        store_.addValue(flexbox, u"links[0]", u"https://flexbox.dev", ValueKind::String);  // 4
        const auto link =
            store_.addObject(flexbox, u"data.flexbox.links[1]", u"data.flexbox.links[1]");  // 5
        store_.addValue(link, u"title", u"Grid", ValueKind::String);                        // 6
        store_.addValue(data, u"count", u"42", ValueKind::Integer);                         // 7
        store_.addValue(root, u"Flexbox", u"flexboxes", ValueKind::String);                 // 8
        store_.addValue(root, u"note", u"null", ValueKind::Null);                           // 9
        store_.addValue(root, u"wide", u"ΣΟΦΙΑ Straße", ValueKind::String);                 // 10
        store_.addValue(root, u"odd", std::u16string(u"\xD800z1", 3), ValueKind::String);   // 11
        store_.addValue(root, u"sum", u"a+b", ValueKind::String);                           // 12
    }

    Ids all(const NodeMatcher& matcher) const {
        const NodeStore::Snapshot nodes = store_.snapshot();
        Ids found;
        for (NodeStore::Id id = 0; id < nodes.size(); ++id) {
            if (matcher.matches(nodes, id, kGoOn)) {
                found.push_back(id);
            }
        }
        return found;
    }

    struct Row;
    void check(const std::vector<Row>& rows) const;

    NodeStore store_;
};

struct NodeMatcherTest::Row {
    std::u16string_view text;
    FindOptions options;
    Ids expected;
};

constexpr FindScope kBoth = FindScope::Both;
constexpr FindScope kNames = FindScope::Names;
constexpr FindScope kValues = FindScope::Values;

void NodeMatcherTest::check(const std::vector<Row>& rows) const {
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::string(row.text.begin(), row.text.end()) << " scope "
                     << int(row.options.scope) << " case " << row.options.matchCase << " word "
                     << row.options.wholeWord << " regex " << row.options.regex);
        EXPECT_EQ(all(*makeNodeMatcher(row.text, row.options)), row.expected);
    }
}

TEST_F(NodeMatcherTest, NamesValuesOrBoth) {
    check({
        // Both is the caption, as the tree shows it: an object's whole path.
        {u"flexbox", {kBoth}, {2, 4, 5, 8}},
        // An object's name is the last step of its path.
        {u"flexbox", {kNames}, {2, 8}},
        {u"links", {kNames}, {4, 5}},
        {u"data", {kNames}, {1}},
        {u"flexbox", {kValues}, {4, 8}},
        // Kind suffixes and joints are in captions only.
        {u"(string)", {kBoth}, {3, 4, 6, 8, 10, 11, 12}},
        {u"(string)", {kValues}, {}},
        {u"x:f", {kBoth}, {8}},
        {u"x:f", {kNames}, {}},
        {u"null", {kValues}, {9}},
        {u"json", {kBoth}, {0}},
        // The root object has no name, an object no value.
        {u"json", {kNames}, {}},
        {u"data", {kValues}, {}},
    });
}

TEST_F(NodeMatcherTest, MatchCase) {
    check({
        {u"Flexbox", {kBoth, true}, {8}},
        {u"flexbox", {kNames, true}, {2}},
        {u"FLEXBOX", {kBoth, true}, {}},
        {u"Straße", {kValues, true}, {10}},
        {u"straße", {kValues, true}, {}},
        {u"Flex box", {kValues, true}, {3}},
        // A literal text's brackets and signs stand for themselves.
        {u"links[1]", {kBoth, true}, {5}},
        {u"a+b", {kValues, true}, {12}},
    });
}

TEST_F(NodeMatcherTest, WholeWord) {
    check({
        {u"flex", {kBoth, false, true}, {3}},
        {u"flexbox", {kValues, false, true}, {4}},
        {u"flexboxes", {kValues, false, true}, {8}},
        {u"box", {kBoth, false, true}, {3}},
        // Unicode letters are word letters, and case is ignored by Unicode rules.
        {u"σοφια", {kValues, false, true}, {10}},
        {u"ΣΟΦ", {kValues, false, true}, {}},
        {u"Flexbox", {kNames, true, true}, {8}},
        // A letter just before a match is no break, whatever the match starts with.
        {u"+b", {kValues, false, true}, {}},
        {u"42", {kValues, false, true}, {7}},
        {u"links[1]", {kBoth, false, true}, {5}},
    });
}

TEST_F(NodeMatcherTest, RegularExpressions) {
    check({
        {u"^links\\[\\d\\]$", {kNames, false, false, true}, {4, 5}},
        {u"^\\d+$", {kValues, false, false, true}, {7}},
        {u"flex.*dev", {kBoth, false, false, true}, {4}},
        {u"^flexbox$", {kNames, false, false, true}, {2, 8}},
        {u"^flexbox$", {kNames, true, false, true}, {2}},
        {u"flex\\w*", {kValues, false, true, true}, {3, 4, 8}},
        {u"a+b", {kValues, false, false, true}, {}},
        // An unpaired surrogate in a text matches nothing and ends nothing.
        {u"z\\d", {kValues, false, false, true}, {11}},
        {u"^$", {kValues, false, false, true}, {}},
        {u"^.$", {kNames, false, false, true}, {}},
        {u"\\p{Greek}{5}", {kBoth, false, false, true}, {10}},
    });
}

TEST(NodeMatcherErrorTest, AnInvalidPatternSaysWhyAndWhere) {
    struct Case {
        std::u16string_view text;
        FindOptions options;
        const char* message;
    };
    const Case cases[] = {
        {u"ab(",
         {kBoth, false, false, true},
         "Invalid regular expression at offset 3: missing closing parenthesis"},
        {u"a{2,1}",
         {kBoth, false, false, true},
         "Invalid regular expression at offset 5: numbers out of order in {} quantifier"},
        // Found in the expression as written, not in what whole words wrap it in.
        {u"[a",
         {kNames, true, true, true},
         "Invalid regular expression at offset 2: missing terminating ] for character class"},
        {u"x\\",
         {kValues, false, true, true},
         "Invalid regular expression at offset 2: \\ at end of pattern"},
    };
    for (const Case& c : cases) {
        try {
            makeNodeMatcher(c.text, c.options);
            ADD_FAILURE() << c.message;
        } catch (const EFindPattern& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Taken literally, the same texts are fine.
    for (const Case& c : cases) {
        EXPECT_NO_THROW(makeNodeMatcher(c.text, {c.options.scope, true, c.options.wholeWord}));
    }
}

// The same texts for a plain search ignoring case: only the folded search's filter and the
// compiled pattern differ, and must agree on ASCII texts.
TEST_F(NodeMatcherTest, ThePlainSearchAndThePatternAgree) {
    for (const FindScope scope : {kBoth, kNames, kValues}) {
        for (const std::u16string_view text :
             {u"flex", u"x", u"[", u"s (", u":", u"links[1]", u"N", u"e", u".", u"1"}) {
            SCOPED_TRACE(::testing::Message()
                         << std::string(text.begin(), text.end()) << " scope " << int(scope));
            EXPECT_EQ(all(CaptionSearch(text, scope)), all(PatternMatcher(text, {scope})));
        }
    }
}

TEST_F(NodeMatcherTest, ThePatternFindsInRangesBothWaysCountsAndStops) {
    const PatternMatcher matcher(u"^f", {kBoth, false, false, true});  // 8 "Flexbox:..."
    const PatternMatcher names(u"i", {kNames, false, false, true});    // 4, 5, 6, 10
    const NodeStore::Snapshot nodes = store_.snapshot();
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    EXPECT_EQ(matcher.findForward(nodes, 0, size, kGoOn), 8u);
    EXPECT_EQ(matcher.findForward(nodes, 9, size, kGoOn), kNone);
    EXPECT_EQ(names.findForward(nodes, 5, size, kGoOn), 5u);
    EXPECT_EQ(names.findBackward(nodes, 0, size, kGoOn), 10u);
    EXPECT_EQ(names.findBackward(nodes, 0, 10, kGoOn), 6u);
    EXPECT_EQ(names.findBackward(nodes, 0, 4, kGoOn), kNone);
    EXPECT_EQ(names.count(nodes, 0, size, kGoOn), 4u);
    EXPECT_EQ(names.count(nodes, 5, 7, kGoOn), 2u);
    const std::atomic<bool> stop{true};
    EXPECT_EQ(names.findForward(nodes, 0, size, stop), kNone);
    EXPECT_EQ(names.findBackward(nodes, 0, size, stop), kNone);
    EXPECT_EQ(names.count(nodes, 0, size, stop), 0u);
}

// The folded search's byte filter, in the narrower scopes, must never skip a node whose
// name or value holds a match: nested objects (whose names are the ends of their paths),
// shared and unshared names, narrow and wide texts, over several chunks of the store.
TEST(NodeMatcherFilterTest, NeverMissesANameOrValue) {
    std::mt19937 random(11);
    const std::u16string alphabet = u"abAB.[]0ΣσK\u212Aé";
    auto randomText = [&](std::size_t length) {
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        return text;
    };
    NodeStore store;
    std::vector<std::pair<NodeStore::Id, std::u16string>> objects{
        {store.addObject(kNone, u"JSON", u""), u""}};
    for (int i = 0; i < 40000; ++i) {
        const auto [parent, path] = objects[random() % objects.size()];
        const std::u16string name = randomText(1 + random() % 8);
        if (i % 9 == 0) {
            const std::u16string own = path.empty() ? name : path + u"." + name;
            const NodeStore::Id id = store.addObject(parent, own, own);
            objects.emplace_back(id, own);
        } else {
            store.addValue(parent, name, randomText(random() % 20), ValueKind::String);
        }
    }
    const NodeStore::Snapshot nodes = store.snapshot();
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    for (const FindScope scope : {kNames, kValues}) {
        std::vector<std::u16string> folded(size);
        std::vector<bool> searched(size);
        for (NodeStore::Id id = 0; id < size; ++id) {
            CaptionParts parts;
            searched[id] = searchedParts(nodes, id, scope, parts);
            std::u16string text;
            for (std::size_t i = 0; i < parts.count; ++i) {
                parts.parts[i].appendTo(text);
            }
            for (const char16_t unit : text) {
                folded[id] += foldCase(unit);
            }
        }
        for (int i = 0; i < 60; ++i) {
            const std::u16string text = randomText(1 + random() % 4);
            std::u16string foldedText;
            for (const char16_t unit : text) {
                foldedText += foldCase(unit);
            }
            NodeStore::Id first = kNone;
            std::size_t count = 0;
            for (NodeStore::Id id = 0; id < size; ++id) {
                if (searched[id] && folded[id].find(foldedText) != std::u16string::npos) {
                    first = first == kNone ? id : first;
                    ++count;
                }
            }
            const CaptionSearch search(text, scope);
            SCOPED_TRACE(int(scope));
            EXPECT_EQ(search.findForward(nodes, 0, size, kGoOn), first);
            EXPECT_EQ(search.count(nodes, 0, size, kGoOn), count);
        }
    }
}

}  // namespace
}  // namespace tarvo
