// The node store on its own: what goes in reads back through the store and through a
// snapshot, whatever the texts' widths and lengths, however child lists grow, after a
// clear, and while the store keeps growing under a snapshot.
#include "model/node_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/value_block.h"
#include "platform/exception.h"

namespace tarvo {
namespace {

using Id = NodeStore::Id;
constexpr Id kNone = NodeStore::kNone;

std::u16string str(StoredText text) {
    std::u16string out;
    text.appendTo(out);
    return out;
}

std::u16string number(std::size_t i) {
    const std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
}

// Readable in a failure message.
std::string shown(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text.substr(0, 40)) {
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out + (text.size() > 40 ? "... (" + std::to_string(text.size()) + " units)" : "");
}

// The same text in the store's narrow and wide forms, between lengths that take one, two
// and three units of each form.
TEST(NodeStoreTest, ValueTextsReadBackAsAdded) {
    struct Case {
        std::u16string name;
        std::u16string text;
        ValueKind kind;
    };
    const Case cases[] = {
        {u"name", u"x", ValueKind::String},
        {u"", u"1", ValueKind::Integer},
        {u"s", u"", ValueKind::String},
        {u"active", u"-1", ValueKind::Boolean},
        {u"note", u"null", ValueKind::Null},
        {u"cl\u00e9", u"\u00ff", ValueKind::String},  // Latin-1 stays narrow
        {u"\u043a\u043b\u044e\u0447", u"\u0436\u20ac", ValueKind::String},
        {u"a", u"\u0436", ValueKind::Float},  // a wide text makes the name wide too
        {u"\u0436", u"a", ValueKind::Float},
        {u"n", std::u16string(u"a\0b\xD800", 4), ValueKind::String},
        {std::u16string(65, u'x'), u"a name too long to share", ValueKind::String},
        {std::u16string(200, u'\u00e9'), std::u16string(300, u'a'), ValueKind::String},
        {u"w", std::u16string(40'000, u'\u0436'), ValueKind::String},
        {u"b", std::u16string(70'000, u'b'), ValueKind::String},
    };
    NodeStore store;
    const Id root = store.addObject(kNone, u"JSON", u"");
    // The second round finds every short name shared already.
    std::vector<std::pair<Id, const Case*>> added;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            added.emplace_back(store.addValue(root, c.name, c.text, c.kind), &c);
        }
    }
    const NodeStore::Snapshot snapshot = store.snapshot();
    for (const auto& [id, c] : added) {
        SCOPED_TRACE(shown(c->name) + " = " + shown(c->text));
        EXPECT_TRUE(store.isValue(id));
        EXPECT_EQ(str(store.name(id)), c->name);
        EXPECT_EQ(str(store.text(id)), c->text);
        EXPECT_EQ(store.kind(id), c->kind);
        EXPECT_EQ(store.imageIndex(id), kindIcon(c->kind));
        EXPECT_EQ(store.selectedIndex(id), kindIcon(c->kind));
        EXPECT_TRUE(snapshot.isValue(id));
        EXPECT_EQ(str(snapshot.name(id)), c->name);
        EXPECT_EQ(str(snapshot.text(id)), c->text);
        EXPECT_EQ(snapshot.kind(id), c->kind);
    }
}

// A number written otherwise than it shows keeps what differs after its texts: it reads back
// whole, and the texts of its block and of the blocks after it are as they were.
TEST(NodeStoreTest, WrittenTextsReadBackBesideTheShownOnes) {
    struct Case {
        std::u16string name;
        std::u16string text;
        ValueKind kind;
        std::u16string written;  // as given to the store
        std::u16string expected;
    };
    const std::u16string longDigits(300, u'7');
    const Case cases[] = {
        {u"lat", u"-22.9366", ValueKind::Float, u"-22.936621", u"-22.936621"},
        {u"up", u"47.3359", ValueKind::Float, u"47.335899", u"47.335899"},
        {u"hex", u"31", ValueKind::Integer, u"0x1F", u"0x1F"},
        {u"short", u"100", ValueKind::Float, u"1e2", u"1e2"},
        {u"same", u"7", ValueKind::Integer, u"7", u"7"},
        {u"none", u"7", ValueKind::Integer, u"", u"7"},
        {u"long", u"7.77777777777778E299", ValueKind::Float, longDigits, longDigits},
        {u"wide", u"1\u066b5", ValueKind::Float, u"1.50", u"1.50"},
        {u"\u0436", u"2.5", ValueKind::Float, u"2.50", u"2.50"},
        {u"yes", u"-1", ValueKind::Boolean, u"true", u"true"},
        {u"no", u"0", ValueKind::Boolean, u"false", u"false"},
        {u"n", u"null", ValueKind::Null, u"null", u"null"},
        {u"s", u"x", ValueKind::String, u"", u"x"},
    };
    NodeStore store;
    const Id root = store.addObject(kNone, u"JSON", u"");
    std::vector<std::pair<Id, const Case*>> added;
    // The second round finds the short names shared already.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            added.emplace_back(store.addValue(root, c.name, c.text, c.kind, c.written), &c);
            store.addValue(root, u"after", u"plain", ValueKind::String);
        }
    }
    const Id last = store.addValue(root, u"last", u"end", ValueKind::String);
    const NodeStore::Snapshot snapshot = store.snapshot();
    for (const auto& [id, c] : added) {
        SCOPED_TRACE(shown(c->name) + " = " + shown(c->text));
        EXPECT_EQ(str(store.name(id)), c->name);
        EXPECT_EQ(str(store.text(id)), c->text);
        EXPECT_EQ(store.kind(id), c->kind);
        EXPECT_EQ(store.written(id), c->expected);
        EXPECT_EQ(str(snapshot.text(id)), c->text);
        EXPECT_EQ(snapshot.kind(id), c->kind);
        EXPECT_EQ(str(store.text(id + 1)), u"plain");
    }
    // A scan of every node reaches the last one's text.
    std::string bytes;
    EXPECT_EQ(snapshot.scanTexts(0, last + 1,
                                 [&](const unsigned char* data, std::size_t size) {
                                     bytes.append(reinterpret_cast<const char*>(data), size);
                                     return false;
                                 }),
              NodeStore::Snapshot::Scan::Finished);
    EXPECT_NE(bytes.find("end"), std::string::npos);
    // A scan that ends at a node takes in all of its block, what it keeps as written too.
    bytes.clear();
    const Id longId = added[6].first;
    ASSERT_EQ(added[6].second->name, u"long");
    EXPECT_EQ(snapshot.scanTexts(longId, longId + 1,
                                 [&](const unsigned char* data, std::size_t size) {
                                     bytes.append(reinterpret_cast<const char*>(data), size);
                                     return false;
                                 }),
              NodeStore::Snapshot::Scan::Finished);
    EXPECT_NE(bytes.find(std::string(299, '7')), std::string::npos);
}

// An object keeps its path only where it differs from its caption, and reads back the
// caption in its place otherwise.
TEST(NodeStoreTest, ObjectCaptionsAndPathsReadBackAsAdded) {
    struct Case {
        std::u16string caption;
        std::u16string path;
    };
    const Case cases[] = {
        {u"JSON", u""},
        {u"[0].pos", u"[0].pos"},
        {u"", u""},
        {u"owner", u"data.owner"},
        {u"\u043a\u043b\u044e\u0447", u"\u043a\u043b\u044e\u0447"},
        {u"\u0436", u"a"},
        {std::u16string(300, u'o'), std::u16string(301, u'o')},
    };
    NodeStore store;
    std::vector<Id> ids;
    for (const Case& c : cases) {
        ids.push_back(store.addObject(ids.empty() ? kNone : ids.front(), c.caption, c.path));
    }
    const NodeStore::Snapshot snapshot = store.snapshot();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(shown(cases[i].caption) + " at " + shown(cases[i].path));
        EXPECT_FALSE(store.isValue(ids[i]));
        EXPECT_EQ(str(store.objectCaption(ids[i])), cases[i].caption);
        EXPECT_EQ(str(store.path(ids[i])), cases[i].path);
        EXPECT_EQ(store.imageIndex(ids[i]), kIconObject);
        EXPECT_FALSE(snapshot.isValue(ids[i]));
        EXPECT_EQ(str(snapshot.objectCaption(ids[i])), cases[i].caption);
    }
}

// Nodes come mostly in document order, so child lists settle once a sibling follows, but
// now and then a node goes to an earlier object or becomes a new root, and lists grow in
// turns: every parent, row and child list still matches a plain tree built alongside.
TEST(NodeStoreTest, TreeShapeMatchesAPlainTree) {
    std::mt19937 random(11);
    NodeStore store;
    std::vector<Id> parents;
    std::vector<std::vector<Id>> children;
    std::vector<Id> roots;
    std::vector<Id> objects;
    std::vector<Id> open;  // the objects a document's next node may close into
    for (Id expected = 0; expected < 40'000; ++expected) {
        Id parent = kNone;
        const unsigned pick = random() % 100;
        if (pick < 2 || objects.empty()) {
            parent = kNone;
        } else if (pick < 10) {
            parent = objects[random() % objects.size()];
        } else {
            while (open.size() > 1 && random() % 8 == 0) {
                open.pop_back();
            }
            parent = open.back();
        }
        const bool object = random() % 4 == 0;
        const Id id = object ? store.addObject(parent, u"o", u"o")
                             : store.addValue(parent, u"v", u"1", ValueKind::Integer);
        ASSERT_EQ(id, expected);
        parents.push_back(parent);
        children.emplace_back();
        (parent == kNone ? roots : children[parent]).push_back(id);
        if (object) {
            objects.push_back(id);
            open.push_back(id);
        }
    }
    ASSERT_EQ(store.size(), parents.size());
    EXPECT_EQ(store.childCount(kNone), roots.size());
    for (std::uint32_t row = 0; row < roots.size(); ++row) {
        ASSERT_EQ(store.child(kNone, row), roots[row]);
        ASSERT_EQ(store.childIsValue(kNone, row), store.isValue(roots[row]));
        ASSERT_EQ(store.row(roots[row]), row);
    }
    for (Id id = 0; id < store.size(); ++id) {
        ASSERT_EQ(store.parent(id), parents[id]) << id;
        ASSERT_EQ(store.childCount(id), children[id].size()) << id;
        for (std::uint32_t row = 0; row < children[id].size(); ++row) {
            ASSERT_EQ(store.child(id, row), children[id][row]) << id << " row " << row;
            ASSERT_EQ(store.childIsValue(id, row), store.isValue(children[id][row]));
            ASSERT_EQ(store.row(children[id][row]), row) << id << " row " << row;
        }
    }
}

TEST(NodeStoreTest, RefusesAParentThatIsNoNode) {
    NodeStore store;
    const Id root = store.addObject(kNone, u"JSON", u"");
    store.addValue(root, u"a", u"1", ValueKind::Integer);
    const auto refused = [&](auto add) {
        try {
            add();
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string("nothing raised");
    };
    EXPECT_EQ(refused([&] { store.addObject(2, u"o", u"o"); }), "Invalid parent node");
    EXPECT_EQ(refused([&] { store.addValue(7, u"v", u"1", ValueKind::Integer); }),
              "Invalid parent node");
    EXPECT_EQ(refused([&] {
                  store.addValue(2, ValueBlock(u"v", std::u16string(ValueBlock::kMinText, u'a')),
                                 ValueKind::String);
              }),
              "Invalid parent node");
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.childCount(root), 1u);
    EXPECT_EQ(store.childCount(kNone), 1u);
}

// A long value laid out apart is adopted whole; it reads back as it was laid out, narrow or
// wide, over one chunk or several, and the copied nodes around it are not disturbed.
TEST(NodeStoreTest, ValuesInBlocksReadBackBetweenCopiedNodes) {
    const std::size_t min = ValueBlock::kMinText;
    struct Case {
        std::u16string name;
        std::u16string text;
    };
    const Case cases[] = {
        {u"n", std::u16string(min, u'a')},
        {u"\u0436", std::u16string(min + 1, u'b')},
        {u"\u00e9", u"\u0416" + std::u16string(2 * min, u'c')},
        {std::u16string(70, u'\u0101'), u"small"},
    };
    NodeStore store;
    const Id root = store.addObject(kNone, u"JSON", u"");
    std::vector<std::pair<Id, const Case*>> blocks;
    std::vector<Id> copied;
    for (const Case& c : cases) {
        copied.push_back(
            store.addValue(root, u"before", number(copied.size()), ValueKind::Integer));
        blocks.emplace_back(store.addValue(root, ValueBlock(c.name, c.text), ValueKind::String),
                            &c);
    }
    copied.push_back(store.addValue(root, u"after", number(copied.size()), ValueKind::Integer));
    const NodeStore::Snapshot snapshot = store.snapshot();
    for (const auto& [id, c] : blocks) {
        SCOPED_TRACE(shown(c->name) + " = " + shown(c->text));
        EXPECT_EQ(str(store.name(id)), c->name);
        EXPECT_EQ(str(store.text(id)), c->text);
        EXPECT_EQ(store.kind(id), ValueKind::String);
        EXPECT_EQ(store.imageIndex(id), kIconString);
        EXPECT_EQ(str(snapshot.name(id)), c->name);
        EXPECT_EQ(str(snapshot.text(id)), c->text);
    }
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(str(store.text(copied[i])), number(i));
        EXPECT_EQ(store.row(copied[i]), 2 * i);
    }
    EXPECT_EQ(store.childCount(root), blocks.size() + copied.size());
}

// A cleared store starts again from id 0 and keeps nothing of before, not its shared names
// nor its child lists.
TEST(NodeStoreTest, ClearStartsAgain) {
    NodeStore store;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::u16string text = number(static_cast<std::size_t>(round));
        ASSERT_EQ(store.size(), 0u);
        ASSERT_EQ(store.childCount(kNone), 0u);
        ASSERT_EQ(store.addObject(kNone, u"JSON", u""), 0u);
        for (int i = 0; i < 3000 * (round + 1); ++i) {
            store.addValue(0, round == 1 ? u"\u0436" : u"name", text, ValueKind::String);
        }
        const Id last = store.addValue(kNone, u"name", text + u"!", ValueKind::String);
        EXPECT_EQ(store.childCount(0), static_cast<std::uint32_t>(3000 * (round + 1)));
        EXPECT_EQ(store.childCount(kNone), 2u);
        EXPECT_EQ(str(store.name(1)), round == 1 ? u"\u0436" : u"name");
        EXPECT_EQ(str(store.text(1)), text);
        EXPECT_EQ(str(store.name(last)), u"name");
        EXPECT_EQ(str(store.text(last)), text + u"!");
        EXPECT_EQ(str(store.snapshot().name(last)), u"name");
        store.clear();
    }
}

// A snapshot reads the nodes of its time while the store grows on past new chunks of nodes
// and texts and past the bound on shared names, and sees none of the later ones.
TEST(NodeStoreTest, SnapshotKeepsReadingWhileTheStoreGrows) {
    NodeStore store;
    const Id root = store.addObject(kNone, u"JSON", u"");
    store.addValue(root, u"first", u"\u0436 one", ValueKind::String);
    store.addValue(root, std::u16string(80, u'n'), u"two", ValueKind::String);
    const NodeStore::Snapshot all = store.snapshot();
    const NodeStore::Snapshot two = store.snapshot(2);
    for (std::size_t i = 0; i < 300'000; ++i) {
        store.addValue(root, u"k" + number(i % 5000), u"later " + number(i), ValueKind::Integer);
    }
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(str(all.objectCaption(root)), u"JSON");
    EXPECT_EQ(str(all.name(1)), u"first");
    EXPECT_EQ(str(two.text(1)), u"\u0436 one");
    EXPECT_EQ(str(all.name(2)), std::u16string(80, u'n'));
    EXPECT_EQ(str(all.text(2)), u"two");
    const NodeStore::Snapshot now = store.snapshot();
    ASSERT_EQ(now.size(), store.size());
    const Id last = static_cast<Id>(now.size() - 1);
    EXPECT_EQ(str(now.name(last)), u"k" + number(299'999 % 5000));
    EXPECT_EQ(str(now.text(last)), u"later 299999");
}

// The raw scan hands over the texts of the nodes asked for, each in its stored form, and
// none of a later node's; it stops when asked to, and reads nothing where a text is longer
// than a chunk.
TEST(NodeStoreTest, SnapshotScansTheTextsOfARange) {
    NodeStore store;
    const Id root = store.addObject(kNone, u"JSON", u"");
    const std::u16string texts[] = {u"<zero>", u"<\u0436one>", u"<two>", u"<three>", u"<four>"};
    for (const std::u16string& text : texts) {
        store.addValue(root, u"v", text, ValueKind::String);
    }
    const Id huge = store.addValue(
        root, ValueBlock(u"v", std::u16string(2 * ValueBlock::kMinText, u'h')), ValueKind::String);
    const NodeStore::Snapshot snapshot = store.snapshot();
    std::string bytes;
    const auto collect = [&](const unsigned char* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return false;
    };
    ASSERT_EQ(snapshot.scanTexts(2, 5, collect), NodeStore::Snapshot::Scan::Finished);
    const auto wide = [](std::u16string_view text) {
        std::string out;
        for (const char16_t unit : text) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        return out;
    };
    const std::size_t one = bytes.find(wide(texts[1]));
    const std::size_t two = bytes.find("<two>");
    const std::size_t three = bytes.find("<three>");
    EXPECT_NE(one, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_NE(three, std::string::npos);
    EXPECT_EQ(bytes.find("<four>"), std::string::npos);
    EXPECT_EQ(bytes.find("<zero>"), std::string::npos);

    int pieces = 0;
    EXPECT_EQ(snapshot.scanTexts(1, 6,
                                 [&](const unsigned char*, std::size_t) {
                                     ++pieces;
                                     return true;
                                 }),
              NodeStore::Snapshot::Scan::Stopped);
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(snapshot.scanTexts(5, huge + 1, collect), NodeStore::Snapshot::Scan::Unreadable);
    EXPECT_EQ(snapshot.scanTexts(3, 3, collect), NodeStore::Snapshot::Scan::Finished);
}

}  // namespace
}  // namespace tarvo
