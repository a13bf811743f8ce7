// The tree with arrays as nodes over a stored document: every node in its place, found again
// from the node itself, arrays counted with their empty elements, and their paths.
#include "model/array_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/token_walk.h"
#include "model/path_forms.h"
#include "model/store_sink.h"
#include "platform/json/json_reader.h"
#include "platform/text/string_reader.h"

namespace tarvo {
namespace {

using Handle = ArrayTree::Handle;

void walkInto(NodeStore& store, std::u16string text, TextForm form = TextForm::Document) {
    TStringReader input(std::move(text));
    TJsonTextReader reader(input, form);
    StoreSink sink(store);
    walkTokens(reader, sink);
}

struct Shown {
    std::vector<std::u16string> lines;  // "  caption" per node, two spaces a level
    std::vector<Handle> handles;        // in the same order
    std::vector<ArrayTree::Place> places;
};

Shown showAll(ArrayTree& tree) {
    Shown shown;
    visitAll(tree, [&](Handle node, Handle parent, std::uint32_t row, std::size_t depth) {
        shown.lines.push_back(std::u16string(2 * depth, u' ') +
                              tree.caption(node, ValueLook::Shown));
        shown.handles.push_back(node);
        shown.places.push_back({parent, row});
        EXPECT_EQ(tree.hasChildren(node), tree.childCount(node) > 0);
    });
    return shown;
}

std::u16string parentCaption(ArrayTree& tree, Handle parent) {
    return parent == ArrayTree::kTop ? u"(top)" : tree.caption(parent, ValueLook::Shown);
}

struct ArrayTreeCase {
    const char16_t* text;
    TextForm form;
    std::vector<std::u16string> lines;
};

class ArrayTreeShapes : public ::testing::TestWithParam<ArrayTreeCase> {};

// Each node shows once, and each is found in its place again by a tree that was asked for
// nothing before, so that its tables are made in another order.
TEST_P(ArrayTreeShapes, ShowEveryNodeOnceInItsPlace) {
    NodeStore store;
    walkInto(store, GetParam().text, GetParam().form);
    ArrayTree tree(store);
    const Shown shown = showAll(tree);
    EXPECT_EQ(shown.lines, GetParam().lines);

    std::vector<int> seen(store.size());
    for (Handle handle : shown.handles) {
        if (!ArrayTree::isArray(handle)) {
            ++seen[ArrayTree::nodeOf(handle)];
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(store.size()));

    ArrayTree fresh(store);
    for (std::size_t i = shown.handles.size(); i-- > 0;) {
        if (ArrayTree::isArray(shown.handles[i])) {
            continue;
        }
        const ArrayTree::Place place = fresh.placeOf(shown.handles[i]);
        EXPECT_EQ(parentCaption(fresh, place.parent), parentCaption(tree, shown.places[i].parent))
            << "line " << i;
        EXPECT_EQ(place.row, shown.places[i].row) << "line " << i;
        EXPECT_EQ(fresh.child(place.parent, place.row), shown.handles[i]) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ArrayTreeShapes,
    ::testing::Values(
        ArrayTreeCase{
            uR"({"a":[1,[],{},[2,[3]]],"n":[],"e":{},"z":[[],[]]})",
            TextForm::Document,
            {u"JSON", u"  a [4]", u"    [0]:1 (integer)", u"    [1] []", u"    [2]", u"    [3] [2]",
             u"      [0]:2 (integer)", u"      [1] [1]", u"        [0]:3 (integer)", u"  n []",
             u"  e", u"  z [2]", u"    [0] []", u"    [1] []"}},
        ArrayTreeCase{uR"({"o":{"p":[{"x":[[]]},{"x":[]}],"q":1}})",
                      TextForm::Document,
                      {u"JSON", u"  o", u"    p [2]", u"      [0]", u"        x [1]",
                       u"          [0] []", u"      [1]", u"        x []", u"    q:1 (integer)"}},
        ArrayTreeCase{
            uR"([{"a":[0]},7,[[8]],{}])",
            TextForm::Document,
            {u"JSON [4]", u"  [0]", u"    a [1]", u"      [0]:0 (integer)", u"  [1]:7 (integer)",
             u"  [2] [1]", u"    [0] [1]", u"      [0]:8 (integer)", u"  [3]"}},
        ArrayTreeCase{u"{\"k\":[]}\n[]\n5\n",
                      TextForm::Records,
                      {u"JSON [3]", u"  [0]", u"    k []", u"  [1] []", u"  [2]:5 (integer)"}},
        ArrayTreeCase{u"\"lone\"", TextForm::Document, {u":lone (string)"}},
        // A member whose name ends as an index reads as an array's element: the store
        // cannot tell them apart.
        ArrayTreeCase{uR"({"b":1,"a[0]":2})",
                      TextForm::Document,
                      {u"JSON", u"  b:1 (integer)", u"  a [1]", u"    [0]:2 (integer)"}}));

// A long array opens by reading a few names, and its elements are found in their places.
TEST(ArrayTree, LongArraysShowTheirCountAndElements) {
    std::u16string text = u"{\"pts\":[";
    for (int i = 0; i < 5000; ++i) {
        text += i == 0 ? u"[" : u",[";
        text += std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u",[]]";
    }
    text += u"],\"after\":[]}";
    NodeStore store;
    walkInto(store, text);
    ArrayTree tree(store);
    const Handle root = tree.child(ArrayTree::kTop, 0);
    ASSERT_EQ(tree.childCount(root), 2u);
    const Handle points = tree.child(root, 0);
    EXPECT_EQ(tree.caption(points, ValueLook::Shown), u"pts [5000]");
    EXPECT_EQ(tree.caption(tree.child(root, 1), ValueLook::Shown), u"after []");
    const Handle last = tree.child(points, 4999);
    EXPECT_EQ(tree.caption(last, ValueLook::Shown), u"[4999] [2]");
    EXPECT_EQ(tree.caption(tree.child(last, 0), ValueLook::Shown), u"[0]:9 (integer)");
    // A view asks for the start of a caption only.
    EXPECT_EQ(tree.caption(tree.child(last, 0), ValueLook::Shown, 5), u"[0]:9");
    EXPECT_EQ(tree.caption(points, ValueLook::Shown, 3), u"pts");
    EXPECT_EQ(tree.caption(tree.child(last, 1), ValueLook::Shown), u"[1] []");
    const ArrayTree::Place place = tree.placeOf(tree.child(last, 0));
    EXPECT_EQ(place.parent, last);
    EXPECT_EQ(place.row, 0u);
}

TEST(ArrayTree, AnArraysPathLeadsToIt) {
    NodeStore store;
    walkInto(store, uR"({"o.p":{"q r":[1,[[],[2]]]}})");
    ArrayTree tree(store);
    const Handle object = tree.child(tree.child(ArrayTree::kTop, 0), 0);
    const Handle array = tree.child(object, 0);
    const Handle inner = tree.child(array, 1);
    EXPECT_EQ(writePath(CopiedPathForm::Jq, tree.steps(array)), u".[\"o.p\"][\"q r\"]");
    EXPECT_EQ(writePath(CopiedPathForm::Jq, tree.steps(inner)), u".[\"o.p\"][\"q r\"][1]");
    EXPECT_EQ(writePath(CopiedPathForm::Pointer, tree.steps(tree.child(inner, 0))),
              u"/o.p/q r/1/0");
    EXPECT_EQ(writePath(CopiedPathForm::Pointer, tree.steps(tree.child(tree.child(inner, 1), 0))),
              u"/o.p/q r/1/1/0");
}

}  // namespace
}  // namespace tarvo
