// Following typed paths through stores laid out as the walk lays them out: members, array
// elements that hang from the object holding the array, nested arrays in one node's name,
// a root array's elements as roots, and what is reported when a step is missing.
#include "model/path_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Parent id for a root node, and the node a lookup reports when not even a top-level step matched.
constexpr NodeStore::Id kNone = NodeStore::kNone;

// Converts UTF-16 text to UTF-8 so that SCOPED_TRACE and failed EXPECT_EQ checks print readable
// text.
std::string utf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

// One expected lookup. `node` is the deepest node reached, even when `found` is false. `array`
// marks a path that names an array, which is answered with the array's first element. `failure` is
// empty exactly when the path was found.
struct Case {
    std::u16string path;
    NodeStore::Id node;
    bool found;
    bool array;
    std::u16string failure;
};

// Parses each path and looks it up, comparing every field of the result. The failure text is
// compared as UTF-8 so that a mismatch prints legibly.
void expectLookups(const NodeStore& store, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // Tags any failing expectation with the path being tried, since many cases share one loop.
        SCOPED_TRACE(utf8(c.path));
        // Every path in these tables parses; refusals by the parser are tested in the path steps
        // tests.
        const PathLookup lookup = lookUpPath(store, parsePathSteps(c.path));
        EXPECT_EQ(lookup.node, c.node);
        EXPECT_EQ(lookup.found, c.found);
        EXPECT_EQ(lookup.array, c.array);
        EXPECT_EQ(utf8(lookup.failure), utf8(c.failure));
    }
}

// {"type":"FeatureCollection",
//  "features":[{"properties":{"name":"A","o.p":{"x":1}},"tags":["t0","t1"]},5,[[7,8]],{"id":9}],
//  "grid":[[1,2],[3]], "":[true], "9":"nine"}
void fillObjectDocument(NodeStore& store) {
    // Short names keep the table of adds below readable.
    const auto s = ValueKind::String;
    const auto n = ValueKind::Integer;
    // Root object, captioned "JSON" with an empty third text. Its children are the root's members,
    // and the trailing number comments give each node's id.
    store.addObject(kNone, u"JSON", u"");                                              // 0
    store.addValue(0, u"type", u"FeatureCollection", s);                               // 1
    // The first element of "features" hangs straight from the root, because an array gets no node
    // of its own. Its caption and third text both spell out its whole path.
    store.addObject(0, u"features[0]", u"features[0]");                                // 2
    // A nested object carries its whole path as its caption, while the value below it (node 4) is
    // named only by its member name.
    store.addObject(2, u"features[0].properties", u"features[0].properties");          // 3
    store.addValue(3, u"name", u"A", s);                                               // 4
    // The member "o.p" contains a dot, so this caption cannot be split at dots. Lookups reach it
    // only through a quoted step, as in ["o.p"] or ['o.p'].
    store.addObject(3, u"features[0].properties.o.p", u"features[0].properties.o.p");  // 5
    store.addValue(5, u"x", u"1", n);                                                  // 6
    // Elements of "tags" hang from node 2, the object holding the array, and are named "tags[0]"
    // and "tags[1]" relative to it.
    store.addValue(2, u"tags[0]", u"t0", s);                                           // 7
    store.addValue(2, u"tags[1]", u"t1", s);                                           // 8
    // A scalar element of "features" is a root child named by its whole path from the root.
    store.addValue(0, u"features[1]", u"5", n);                                        // 9
    // In [[7,8]] neither features[2] nor features[2][0] gets a node. One value name holds every
    // index, so "features[2]" is reached only through node 10.
    store.addValue(0, u"features[2][0][0]", u"7", n);                                  // 10
    store.addValue(0, u"features[2][0][1]", u"8", n);                                  // 11
    store.addObject(0, u"features[3]", u"features[3]");                                // 12
    store.addValue(12, u"id", u"9", n);                                                // 13
    // grid is [[1,2],[3]], so grid[0] spans two nodes and grid[1] begins at node 16.
    store.addValue(0, u"grid[0][0]", u"1", n);                                         // 14
    store.addValue(0, u"grid[0][1]", u"2", n);                                         // 15
    store.addValue(0, u"grid[1][0]", u"3", n);                                         // 16
    // The member named "" holds [true], so its one element is named just "[0]". A top-level "[0]"
    // still fails below, while .[""][0] finds it.
    store.addValue(0, u"[0]", u"true", ValueKind::Boolean);                            // 17
    // A member named "9": the pointer "/9" finds it as a member, because the root here is an
    // object.
    store.addValue(0, u"9", u"nine", s);                                               // 18
}

TEST(PathLookupTest, FindsNodesUnderARootObject) {
    NodeStore store;
    fillObjectDocument(store);
    // The same node is reached through the reader's form, jq, JSON Pointer and JSONPath. Matching
    // is exact and case-sensitive, so "Type" and the prefix "typ" both fail at the top level. A
    // failure reports the deepest node reached, such as node 3 for the unquoted "o.p", which is
    // read as the two members "o" and "p".
    expectLookups(store,
                  {
                      {u"", 0, true, false, u""},
                      {u"type", 1, true, false, u""},
                      {u"features[0].properties.name", 4, true, false, u""},
                      {u".features[0].properties.name", 4, true, false, u""},
                      {u"/features/0/properties/name", 4, true, false, u""},
                      {u"$.features[0].properties.name", 4, true, false, u""},
                      {u".features[0].properties[\"o.p\"].x", 6, true, false, u""},
                      {u"$['features'][0]['properties']['o.p']", 5, true, false, u""},
                      {u"features[0].tags[1]", 8, true, false, u""},
                      {u"features[1]", 9, true, false, u""},
                      {u"features[2][0][1]", 11, true, false, u""},
                      {u"/features/2/0/1", 11, true, false, u""},
                      {u"features[3].id", 13, true, false, u""},
                      {u"grid[1][0]", 16, true, false, u""},
                      {u".[\"\"][0]", 17, true, false, u""},
                      {u"/9", 18, true, false, u""},
                      // An array has no node: its first element stands for it.
                      {u"features", 2, true, true, u""},
                      {u"grid", 14, true, true, u""},
                      {u"grid[1]", 16, true, true, u""},
                      {u"features[0].tags", 7, true, true, u""},
                      // Missing steps: the deepest node found, and the step not found.
                      {u"features[0].properties.x", 3, false, false,
                       u"No member \"x\" in features[0].properties"},
                      {u"$.features[0].properties.o.p", 3, false, false,
                       u"No member \"o\" in features[0].properties"},
                      {u"features[7]", 0, false, false, u"No element [7] in features"},
                      {u"/features/9/name", 0, false, false, u"No element [9] in features"},
                      {u"features[2][1]", 0, false, false, u"No element [1] in features[2]"},
                      {u"features[2][0][5]", 0, false, false, u"No element [5] in features[2][0]"},
                      {u"features[0][0]", 2, false, false, u"No element [0] in features[0]"},
                      {u"nope.a", 0, false, false, u"No member \"nope\" at the top level"},
                      {u"Type", 0, false, false, u"No member \"Type\" at the top level"},
                      {u"typ", 0, false, false, u"No member \"typ\" at the top level"},
                      {u"[0]", 0, false, false, u"No element [0] at the top level"},
                      {u"type.x", 1, false, false, u"No member \"x\" in type"},
                      {u"type[0]", 1, false, false, u"No element [0] in type"},
                      {u"features[1].x", 9, false, false, u"No member \"x\" in features[1]"},
                      {u"/features/0/properties/name/x", 4, false, false,
                       u"No member \"x\" in features[0].properties.name"},
                  });
}

// [{"a":1,"o":{"b":2}}, 5, [6,[7]], {"":{"x":1}}]: a root array's objects are captioned
// "JSON" and their values named by their whole path.
void fillArrayDocument(NodeStore& store) {
    // Short name for the kind every value here has.
    const auto n = ValueKind::Integer;
    // The root array's first element is an object. It becomes root node 0, captioned "JSON" with
    // the text "[0]", and the empty path returns it with `array` set.
    store.addObject(kNone, u"JSON", u"[0]");       // 0
    // Values of a root array's object are named by their whole path, "[0].a", although their
    // parent is node 0.
    store.addValue(0, u"[0].a", u"1", n);          // 1
    // A nested object is captioned with its whole path, and its own value "b" is named by member
    // name only.
    store.addObject(0, u"[0].o", u"[0].o");        // 2
    store.addValue(2, u"b", u"2", n);              // 3
    // A scalar element of the root array is itself a root, with no parent.
    store.addValue(kNone, u"[1]", u"5", n);        // 4
    // The elements of [6,[7]] are roots named with every index, so "[2][1]" resolves to node 6 as
    // an array.
    store.addValue(kNone, u"[2][0]", u"6", n);     // 5
    store.addValue(kNone, u"[2][1][0]", u"7", n);  // 6
    // Each object of the root array starts a new root captioned "JSON".
    store.addObject(kNone, u"JSON", u"[3]");       // 7
    // The member "" of element [3] gives a caption ending in a dot. "[3]..x", .[3][""].x and
    // "/3//x" all reach node 9 through it.
    store.addObject(7, u"[3].", u"[3].");          // 8
    store.addValue(8, u"x", u"1", n);              // 9
}

TEST(PathLookupTest, FindsNodesUnderARootArray) {
    NodeStore store;
    fillArrayDocument(store);
    // When no top-level step matches under a root array, the node reported is kNone rather than a
    // root. A later missing step reports the node it stopped at, as 0 for "[0].z".
    expectLookups(store, {
                             {u"", 0, true, true, u""},
                             {u"[0]", 0, true, false, u""},
                             {u"[0].a", 1, true, false, u""},
                             {u"$[0].o.b", 3, true, false, u""},
                             {u"/0/o/b", 3, true, false, u""},
                             {u".[1]", 4, true, false, u""},
                             {u"[2][1][0]", 6, true, false, u""},
                             {u"[2][1]", 6, true, true, u""},
                             {u"[3]..x", 9, true, false, u""},
                             {u".[3][\"\"].x", 9, true, false, u""},
                             {u"/3//x", 9, true, false, u""},
                             {u"[4]", kNone, false, false, u"No element [4] at the top level"},
                             {u"a", kNone, false, false, u"No member \"a\" at the top level"},
                             {u"[0].z", 0, false, false, u"No member \"z\" in [0]"},
                             {u"[0].o.b.c", 3, false, false, u"No member \"c\" in [0].o.b"},
                         });
}

TEST(PathLookupTest, ALoneScalarAndNothing) {
    NodeStore store;
    // With an empty store, even the empty path fails, with "Nothing is loaded".
    EXPECT_EQ(utf8(lookUpPath(store, {}).failure), "Nothing is loaded");
    // A lone scalar document is one root value with an empty name. The empty path finds it as a
    // non-array, and any index fails at the top level.
    store.addValue(kNone, u"", u"5", ValueKind::Integer);
    expectLookups(store, {
                             {u"", 0, true, false, u""},
                             {u"[0]", kNone, false, false, u"No element [0] at the top level"},
                         });
}

// Elements are found from their array's first one, and by a scan where elements before
// the wanted one have no node (empty arrays) or several (nested arrays).
TEST(PathLookupTest, FindsElementsOfBigAndGappedArrays) {
    // A root array whose element [0] is the nested [0,1] and so spans nodes 0 and 1. Element [2]
    // has no node at all.
    NodeStore store;
    store.addValue(kNone, u"[0][0]", u"0", ValueKind::Integer);
    store.addValue(kNone, u"[0][1]", u"1", ValueKind::Integer);
    // With two nodes for [0] and none for [2], ids match indices from 3 on: "[3]" is node 3 and
    // "[50000]" is node 50000.
    constexpr std::uint32_t kCount = 100'000;
    for (std::uint32_t i = 1; i < kCount; ++i) {
        // [2] is an empty array.
        if (i != 2) {
            const std::string name = "[" + std::to_string(i) + "]";
            // The name is plain ASCII digits and brackets, so widening it one char at a time is
            // exact.
            store.addValue(kNone, std::u16string(name.begin(), name.end()), u"1",
                           ValueKind::Integer);
        }
    }
    // A single lookup covers elements far into a 100,000-element run and also the gap left at [2].
    expectLookups(store,
                  {
                      {u"[0][1]", 1, true, false, u""},
                      {u"[1]", 2, true, false, u""},
                      {u"[3]", 3, true, false, u""},
                      {u"[50000]", 50000, true, false, u""},
                      {u"[99999]", 99999, true, false, u""},
                      {u"[2]", kNone, false, false, u"No element [2] at the top level"},
                      {u"[100000]", kNone, false, false, u"No element [100000] at the top level"},
                  });

    // Ids here are root 0, then a[0] 1, a[2] 2, a[3] 3 and b 4. Element a[1] is absent, so "a[2]"
    // must come out as node 2, and a failure leaves the root as the deepest node.
    NodeStore object;
    const NodeStore::Id root = object.addObject(kNone, u"JSON", u"");
    for (const char16_t* name : {u"a[0]", u"a[2]", u"a[3]", u"b"}) {
        object.addValue(root, name, u"1", ValueKind::Integer);
    }
    expectLookups(object, {
                              {u"a[3]", 3, true, false, u""},
                              {u"a[2]", 2, true, false, u""},
                              {u"a[1]", 0, false, false, u"No element [1] in a"},
                              {u"b", 4, true, false, u""},
                          });
}

// A member is looked for past whole runs of another array's elements, and still found
// where it lies between two runs of one name (a repeated key), right after a run, or where
// its name holds a bracket.
TEST(PathLookupTest, MembersBesideRunsOfArrayElements) {
    NodeStore store;
    const NodeStore::Id root = store.addObject(kNone, u"JSON", u"");
    // Adds a root member and returns its id. Since the root is node 0, "list[i]" gets id i + 1.
    auto add = [&](const std::string& name) {
        return store.addValue(root, std::u16string(name.begin(), name.end()), u"1",
                              ValueKind::Integer);
    };
    constexpr int kCount = 100'000;
    // Ids 1 to 100000 hold list[0] to list[99999], so "list[99999]" is node kCount and "list" is
    // node 1 as an array.
    for (int i = 0; i < kCount; ++i) {
        add("list[" + std::to_string(i) + "]");
    }
    // "lists" follows a long run of "list[…]" names that share its prefix, and must still be found
    // as a member of its own.
    const NodeStore::Id lists = add("lists");
    // grid[0] spans two nodes and grid[1] has none, so "grid[1]" fails in grid while grid[2][0] is
    // still found after the gap.
    add("grid[0][0]");
    add("grid[0][1]");
    const NodeStore::Id grid20 = add("grid[2][0]");
    // "dup" appears as two runs with "between" in the middle. "dup" and "dup[1]" resolve to the
    // first run, and "between" must be found between the runs.
    const NodeStore::Id dup = add("dup[0]");
    const NodeStore::Id dup1 = add("dup[1]");
    const NodeStore::Id between = add("between");
    for (int i = 0; i < 1000; ++i) {
        add("dup[" + std::to_string(i) + "]");
    }
    // A member whose name contains "[" without forming an index is reached only through a quoted
    // jq step.
    const NodeStore::Id bracket = add("odd[key");
    const NodeStore::Id last = add("last");
    // "lis" is only a prefix of "list" and "lists", so it fails at the top level with the root as
    // the node reached.
    expectLookups(store,
                  {
                      {u"lists", lists, true, false, u""},
                      {u"list", 1, true, true, u""},
                      {u"list[99999]", kCount, true, false, u""},
                      {u"grid[2][0]", grid20, true, false, u""},
                      {u"grid[1]", root, false, false, u"No element [1] in grid"},
                      {u"dup", dup, true, true, u""},
                      {u"dup[1]", dup1, true, false, u""},
                      {u"between", between, true, false, u""},
                      {u".[\"odd[key\"]", bracket, true, false, u""},
                      {u"last", last, true, false, u""},
                      {u"lis", root, false, false, u"No member \"lis\" at the top level"},
                      {u"missing", root, false, false, u"No member \"missing\" at the top level"},
                  });
}

TEST(PathLookupTest, MemberNamesForCompletion) {
    NodeStore store;
    fillObjectDocument(store);
    using Names = std::vector<std::u16string>;
    // Names come in document order, each once, with array elements giving their array's name:
    // "features" stands for nodes 2, 9, 10, 11 and 12. A limit of 3 yields only "type" and
    // "features" here.
    EXPECT_EQ(memberNamesOf(store, 0, 1000), (Names{u"type", u"features", u"grid", u"", u"9"}));
    EXPECT_EQ(memberNamesOf(store, 0, 3), (Names{u"type", u"features"}));
    // Names under an object are its children's captions or names with its own path taken off, so
    // "features[0].properties" gives "properties" and "tags[1]" gives "tags" once.
    EXPECT_EQ(memberNamesOf(store, 2, 1000), (Names{u"properties", u"tags"}));
    // The dotted member "o.p" comes back whole, because the parent's path is stripped rather than
    // the caption split at dots.
    EXPECT_EQ(memberNamesOf(store, 3, 1000), (Names{u"name", u"o.p"}));
    // A value and the absent node kNone both have no members.
    EXPECT_EQ(memberNamesOf(store, 4, 1000), Names{});
    EXPECT_EQ(memberNamesOf(store, kNone, 1000), Names{});

    NodeStore array;
    fillArrayDocument(array);
    // Under a root array's object, the "[0]." prefix is taken off "[0].a" and "[0].o".
    EXPECT_EQ(memberNamesOf(array, 0, 1000), (Names{u"a", u"o"}));
    // The caption "[3]." of node 8 gives the one member name "".
    EXPECT_EQ(memberNamesOf(array, 7, 1000), Names{u""});
}

}  // namespace
}  // namespace tarvo
