// Finding captions: case folding, matches across a caption's pieces, the texts a search may
// hold, ranges and stopping, and the byte filter checked against a plain search over many
// generated nodes, narrow, wide, across chunks and longer than a chunk.
#include "model/caption_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "model/case_folding.h"
#include "model/node_store.h"

namespace tarvo {
namespace {

constexpr NodeStore::Id kNone = NodeStore::kNone;
const std::atomic<bool> kGoOn{false};

TEST(CaseFoldingTest, FoldsTheBmpSimply) {
    struct Case {
        char16_t unit;
        char16_t folded;
    };
    const Case cases[] = {
        {u'A', u'a'},
        {u'a', u'a'},
        {u'Ä', u'ä'},
        {u'Σ', u'σ'},
        {u'ς', u'σ'},
        {u'\u212A', u'k'},  // Kelvin sign
        {u'\u1E9E', u'ß'},
        {u'ß', u'ß'},
        {u'µ', u'\u03BC'},
        {u'\u0130', u'\u0130'},  // dotted capital I: only full folding changes it
        {u'Ж', u'ж'},
        {u'\uAB70', u'\u13A0'},  // Cherokee folds to capitals
        {char16_t{0xD801}, char16_t{0xD801}},
        {u'1', u'1'},
        {u'\0', u'\0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foldCase(c.unit), c.folded) << std::hex << int(c.unit);
    }
}

// A tree with the kinds of caption there are: objects, values with each suffix and none,
// narrow and wide texts.
class CaptionSearchTest : public ::testing::Test {
protected:
    CaptionSearchTest() {
        root_ = store_.addObject(NodeStore::kNone, u"JSON", u"");
        store_.addValue(root_, u"city", u"Kraków", ValueKind::String);        // 1
        store_.addValue(root_, u"count", u"42", ValueKind::Integer);          // 2
        store_.addObject(root_, u"owner.Address", u"owner.Address");          // 3
        store_.addValue(3, u"street", u"ΣΟΦΙΑ Straße 5", ValueKind::String);  // 4
        store_.addValue(3, u"none", u"null", ValueKind::Null);                // 5
        store_.addValue(root_, u"flag", u"-1", ValueKind::Boolean);           // 6
        store_.addValue(root_, u"odd", std::u16string(u"a\0b\xD800 c ", 7),
                        ValueKind::String);                          // 7
        store_.addValue(root_, u"aab", u"aaab", ValueKind::String);  // 8
    }

    std::vector<NodeStore::Id> all(std::u16string_view text) const {
        const CaptionSearch search(text);
        const NodeStore::Snapshot nodes = store_.snapshot();
        std::vector<NodeStore::Id> found;
        for (NodeStore::Id id = 0; id < nodes.size(); ++id) {
            if (search.matches(nodes, id, kGoOn)) {
                found.push_back(id);
            }
        }
        return found;
    }

    NodeStore store_;
    NodeStore::Id root_;
};

TEST_F(CaptionSearchTest, MatchesCaptionsAsTheTreeShowsThem) {
    using Ids = std::vector<NodeStore::Id>;
    struct Case {
        std::u16string text;
        Ids found;
    };
    const Case cases[] = {
        {u"json", {0}},
        {u"KRAKÓW", {1}},
        {u"city:k", {1}},   // name, separator and text
        {u"ów (str", {1}},  // text and kind suffix
        {u"(integer)", {2}},
        {u"owner.address", {3}},
        {u"σοφια straße", {4}},  // Greek and German, any case
        {u"STRASSE", {}},        // simple folding: ß stays ß
        {u"\u1E9E", {4}},        // capital sharp s folds to ß
        {u"none:null", {5}},
        {u"null (", {}},  // null has no suffix
        {u"-1 (bool)", {6}},
        {u":", {1, 2, 4, 5, 6, 7, 8}},
        {std::u16string(u"a\0b", 3), {7}},  // NUL is a unit like any other
        {u"\xD800", {7}},                   // so is an unpaired surrogate
        {u"  ", {7}},                       // only spaces
        {u" ", {1, 2, 4, 6, 7, 8}},
        {u"aaab", {8}},  // a partial match restarts inside itself
        {u"aab:aaab (string)", {8}},
        {u"aab:aaab (string)x", {}},
        {u"x", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(all(c.text), c.found) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(CaptionSearchTest, FindsInRangesBothWaysAndCounts) {
    const CaptionSearch search(u"(string)");
    const NodeStore::Snapshot nodes = store_.snapshot();
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    EXPECT_EQ(search.findForward(nodes, 0, size, kGoOn), 1u);
    EXPECT_EQ(search.findForward(nodes, 2, size, kGoOn), 4u);
    EXPECT_EQ(search.findForward(nodes, 9, size, kGoOn), kNone);
    EXPECT_EQ(search.findBackward(nodes, 0, size, kGoOn), 8u);
    EXPECT_EQ(search.findBackward(nodes, 0, 4, kGoOn), 1u);
    EXPECT_EQ(search.findBackward(nodes, 2, 4, kGoOn), kNone);
    EXPECT_EQ(search.count(nodes, 0, size, kGoOn), 4u);
    EXPECT_EQ(search.count(nodes, 2, 8, kGoOn), 2u);
}

TEST_F(CaptionSearchTest, SnapshotSeesOnlyTheNodesOfItsTime) {
    const NodeStore::Snapshot before = store_.snapshot();
    const NodeStore::Snapshot first = store_.snapshot(2);
    store_.addValue(root_, u"later", u"x", ValueKind::String);
    const CaptionSearch search(u"later");
    EXPECT_EQ(before.size(), 9u);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(search.findForward(store_.snapshot(), 0, 10, kGoOn), 9u);
}

TEST_F(CaptionSearchTest, AStopEndsTheSearch) {
    const std::atomic<bool> stop{true};
    const CaptionSearch search(u"json");
    EXPECT_EQ(search.findForward(store_.snapshot(), 0, 9, stop), kNone);
    EXPECT_EQ(search.count(store_.snapshot(), 0, 9, stop), 0u);
}

TEST(CaptionSearchLongTextTest, ALongRepetitiveTextStaysLinear) {
    // A megabyte of "a" then "b" against captions of a megabyte of "a": quadratic matching
    // would not end within the test's time.
    NodeStore store;
    const std::u16string as(1 << 20, u'a');
    store.addValue(NodeStore::kNone, u"n", as, ValueKind::String);
    store.addValue(NodeStore::kNone, u"n", as + u"b", ValueKind::String);
    const CaptionSearch search(as.substr(1) + u"B");
    EXPECT_EQ(search.findForward(store.snapshot(), 0, 2, kGoOn), 1u);
    EXPECT_EQ(search.count(store.snapshot(), 0, 2, kGoOn), 1u);
}

// The filter skips stored texts that cannot hold a match; it must never skip one that
// does. Generated nodes from a small alphabet (so that near misses abound) with wide
// texts, nodes with no text, and enough text for several chunks of the store, one text
// longer than a chunk among them, are searched for substrings of their captions and for
// random texts, and compared with a plain search of each whole caption.
TEST(CaptionSearchFilterTest, NeverMissesAMatch) {
    std::mt19937 random(7);
    const std::u16string alphabet = u"abAB:( )s0ΣσςK\u212Aé\u0100";
    auto randomText = [&](std::size_t length) {
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        return text;
    };
    const ValueKind kinds[] = {ValueKind::Integer, ValueKind::Float, ValueKind::String,
                               ValueKind::Boolean, ValueKind::Null};
    NodeStore store;
    const NodeStore::Id root = store.addObject(NodeStore::kNone, u"JSON", u"");
    for (int i = 0; i < 60000; ++i) {
        if (i % 7 == 0) {
            store.addObject(root, randomText(random() % 12), randomText(random() % 3));
        } else {
            store.addValue(root, randomText(random() % 10), randomText(random() % 30),
                           kinds[random() % 5]);
        }
        if (i == 30000) {
            store.addValue(root, u"long", std::u16string(1'200'000, u'b') + u"Xy",
                           ValueKind::String);
        }
    }
    const NodeStore::Snapshot nodes = store.snapshot();
    std::vector<std::u16string> folded(nodes.size());
    for (NodeStore::Id id = 0; id < nodes.size(); ++id) {
        std::u16string caption;
        if (nodes.isValue(id)) {
            std::u16string name;
            std::u16string text;
            nodes.name(id).appendTo(name);
            nodes.text(id).appendTo(text);
            appendValueCaption(caption, name, text, nodes.kind(id));
        } else {
            nodes.objectCaption(id).appendTo(caption);
        }
        for (char16_t unit : caption) {
            folded[id] += foldCase(unit);
        }
    }
    std::vector<std::u16string> texts = {u"xY", u"bxy (", u"y (string)", u"\u212A", u"ς",
                                         u"σσ", u"é:",    u"(",          u" (s",    u"Ā"};
    for (int i = 0; i < 120; ++i) {
        const std::u16string& caption = folded[random() % folded.size()];
        const std::size_t length = 1 + random() % 8;
        if (caption.size() >= length) {
            texts.push_back(caption.substr(random() % (caption.size() - length + 1), length));
        }
        texts.push_back(randomText(1 + random() % 6));
    }
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    for (const std::u16string& text : texts) {
        std::u16string foldedText;
        for (char16_t unit : text) {
            foldedText += foldCase(unit);
        }
        NodeStore::Id first = kNone;
        NodeStore::Id last = kNone;
        std::size_t count = 0;
        for (NodeStore::Id id = 0; id < size; ++id) {
            if (folded[id].find(foldedText) != std::u16string::npos) {
                first = first == kNone ? id : first;
                last = id;
                ++count;
            }
        }
        const CaptionSearch search(text);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        EXPECT_EQ(search.findForward(nodes, 0, size, kGoOn), first);
        EXPECT_EQ(search.findBackward(nodes, 0, size, kGoOn), last);
        EXPECT_EQ(search.count(nodes, 0, size, kGoOn), count);
    }
}

}  // namespace
}  // namespace tarvo
