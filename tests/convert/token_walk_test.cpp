/*
 * Checks walkTokens through walkText, whose recorder captures tree lines, listing lines, parent
 * links, empty-array notices and the count of finished calls. Each tree line holds a depth, a code
 * and a caption; in these cases the code is 0 for object nodes, 1 for strings, 2 for numbers and
 * bools, and 3 for null. The cases cover caption naming, root arrays and scalars, holes and
 * undefined, numbers past the integer range, reader and sink errors, and the caption budget that
 * stops deep nesting.
 */
#include <gtest/gtest.h>

#include "tests/convert/walk_recorder.h"

namespace tarvo {
namespace {

using testing::walkText;
using Lines = std::vector<std::string>;

// The root has a tree line but no listing line, so 15 nodes give 14 listing lines.
TEST(TokenWalk, WorkedExampleGivesItsTreeAndFourteenListingLines) {
    const auto r = walkText(
        uR"({"owner": {"role": "editor", "owner_id": 5, "active": true, "note": null}, "id": 7,
            "tags": ["red", "blue"], "items": [{"n": 1}, {"n": 2, "sizes": [3, 4]}]})");
    EXPECT_FALSE(r.failed);
    // An object gets a bracketed header line such as "[owner]", and each value gets a "name =
    // value (kind)" line. A bool is listed as -1.
    EXPECT_EQ(
        r.recorder.listing,
        (Lines{"[owner]", "role = editor (string)", "owner_id = 5 (integer)", "active = -1 (bool)",
               "note = null", "id = 7 (integer)", "tags[0] = red (string)",
               "tags[1] = blue (string)", "[items[0]]", "n = 1 (integer)", "[items[1]]",
               "n = 2 (integer)", "sizes[0] = 3 (integer)", "sizes[1] = 4 (integer)"}));
    EXPECT_EQ(r.recorder.tree,
              (Lines{"0 0 JSON", "1 0 owner", "2 1 role:editor (string)",
                     "2 2 owner_id:5 (integer)", "2 2 active:-1 (bool)", "2 3 note:null",
                     "1 2 id:7 (integer)", "1 1 tags[0]:red (string)", "1 1 tags[1]:blue (string)",
                     "1 0 items[0]", "2 2 n:1 (integer)", "1 0 items[1]", "2 2 n:2 (integer)",
                     "2 2 sizes[0]:3 (integer)", "2 2 sizes[1]:4 (integer)"}));
    // Parents by creation order: "id" hangs from the root again once "owner" has ended.
    EXPECT_EQ(r.recorder.parents,
              (std::vector<NodeId>{kNoParent, 0, 1, 1, 1, 1, 0, 0, 0, 0, 9, 0, 11, 11, 11}));
    // The walk ends with exactly one finished call.
    EXPECT_EQ(r.recorder.finished, 1);
}

struct TreeCase {
    const char16_t* json;
    Lines tree;
};

class TokenWalkTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TokenWalkTree, BuildsTheseNodes) {
    const auto r = walkText(GetParam().json);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.recorder.tree, GetParam().tree);
    EXPECT_EQ(r.recorder.finished, 1);
}

// Nested object nodes take their path below the root ("o.bar", "o.arr[0]"), while values keep only
// their own name. A name that merely contains "JSON" or its parent's name is left whole.
INSTANTIATE_TEST_SUITE_P(
    ValueNames, TokenWalkTree,
    ::testing::Values(
        // Only the parent's caption and its joining "." are removed, once, at the start.
        TreeCase{uR"({"owner":{"owner_id":5}})",
                 {"0 0 JSON", "1 0 owner", "2 2 owner_id:5 (integer)"}},
        TreeCase{uR"({"o":{"foo":1,"bar":{"o":2}}})",
                 {"0 0 JSON", "1 0 o", "2 2 foo:1 (integer)", "2 0 o.bar", "3 2 o:2 (integer)"}},
        TreeCase{uR"({"JSON":1,"aJSONb":2})",
                 {"0 0 JSON", "1 2 JSON:1 (integer)", "1 2 aJSONb:2 (integer)"}},
        TreeCase{uR"({".x":1,"..y":2,"a.b":3})",
                 {"0 0 JSON", "1 2 .x:1 (integer)", "1 2 ..y:2 (integer)", "1 2 a.b:3 (integer)"}},
        TreeCase{uR"({"b":{"":2}})", {"0 0 JSON", "1 0 b", "2 2 :2 (integer)"}},
        TreeCase{uR"({"aa":{"aaa":1}})", {"0 0 JSON", "1 0 aa", "2 2 aaa:1 (integer)"}},
        TreeCase{uR"({"O":{"foo":1}})", {"0 0 JSON", "1 0 O", "2 2 foo:1 (integer)"}},
        TreeCase{uR"({"":{".a":1}})", {"0 0 JSON", "1 0 ", "2 2 .a:1 (integer)"}},
        TreeCase{uR"({"":{"a":1}})", {"0 0 JSON", "1 0 ", "2 2 a:1 (integer)"}},
        TreeCase{uR"({"o":{"":{"x":1}}})", {"0 0 JSON", "1 0 o", "2 0 o.", "3 2 x:1 (integer)"}},
        TreeCase{uR"({"a":{"b":{"c":1}}})", {"0 0 JSON", "1 0 a", "2 0 a.b", "3 2 c:1 (integer)"}},
        TreeCase{
            uR"({"o":{"arr":[{"x":1}, 2]}})",
            {"0 0 JSON", "1 0 o", "2 0 o.arr[0]", "3 2 x:1 (integer)", "2 2 arr[1]:2 (integer)"}}));

// An empty array makes no node, so "[]" gives no tree while "{}" gives a root. A hole or an
// undefined member makes no node, but a hole still uses up its index: l[2]. An object never closed
// keeps the members read before the end.
INSTANTIATE_TEST_SUITE_P(
    Structure, TokenWalkTree,
    ::testing::Values(
        TreeCase{u"{}", {"0 0 JSON"}}, TreeCase{u"[]", {}}, TreeCase{u"[[], []]", {}},
        TreeCase{u"  /* only */ // comments", {}},
        TreeCase{uR"({"o":{"x":1},"y":2})",
                 {"0 0 JSON", "1 0 o", "2 2 x:1 (integer)", "1 2 y:2 (integer)"}},
        TreeCase{uR"({"l":[1,,3]})", {"0 0 JSON", "1 2 l[0]:1 (integer)", "1 2 l[2]:3 (integer)"}},
        TreeCase{uR"({"a":,"b":2})", {"0 0 JSON", "1 2 b:2 (integer)"}},
        TreeCase{uR"({"a":undefined,"b":2})", {"0 0 JSON", "1 2 b:2 (integer)"}},
        TreeCase{uR"({"c":/*x*/3})", {"0 0 JSON", "1 2 c:3 (integer)"}},
        TreeCase{uR"({a:'x', 'b':1,})", {"0 0 JSON", "1 1 a:x (string)", "1 2 b:1 (integer)"}},
        TreeCase{uR"({"a":1)", {"0 0 JSON", "1 2 a:1 (integer)"}},
        TreeCase{
            uR"({"big":3000000000,"id":9223372036854775807})",
            {"0 0 JSON", "1 2 big:3000000000 (integer)", "1 2 id:9223372036854775807 (integer)"}},
        // Every object of a root array is a root of its own, named from its whole path.
        TreeCase{uR"([{"a":1},{"a":2}])",
                 {"0 0 JSON", "1 2 [0].a:1 (integer)", "0 0 JSON", "1 2 [1].a:2 (integer)"}},
        // Scalars outside every object become roots named by their path.
        TreeCase{uR"([1,"x"])", {"0 2 [0]:1 (integer)", "0 1 [1]:x (string)"}},
        TreeCase{u"42", {"0 2 :42 (integer)"}},
        TreeCase{uR"([{"a":1}, 2])", {"0 0 JSON", "1 2 [0].a:1 (integer)", "0 2 [1]:2 (integer)"}},
        TreeCase{u"{\"s\":\"a\nb\\\"\"}", {"0 0 JSON", "1 1 s:a\nb\" (string)"}}));

struct EmptyArrayCase {
    std::u16string text;
    // The field reads "-" when the empty array has no parent node. For {"n":[],"m":[]} both arrays
    // lie under node 0 and before node 1, because no node is made between them.
    Lines emptyArrays;  // "parent name before next-node"
};

class TokenWalkEmptyArrays : public ::testing::TestWithParam<EmptyArrayCase> {};

TEST_P(TokenWalkEmptyArrays, AreToldWithTheirPlaceAndMakeNoNode) {
    const auto r = walkText(GetParam().text);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.recorder.emptyArrays, GetParam().emptyArrays);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TokenWalkEmptyArrays,
    ::testing::Values(EmptyArrayCase{u"[]", {"-  before 0"}},
                      EmptyArrayCase{uR"({"n":[],"m":[ /* none */ ]})",
                                     {"0 n before 1", "0 m before 1"}},
                      EmptyArrayCase{uR"({"a":[1,[],{},[2,[[]]]],"z":[0]})",
                                     {"0 a[1] before 2", "0 a[3][1][0] before 4"}},
                      EmptyArrayCase{uR"({"o":{"p":{"q":[]}},"r":{}})", {"2 q before 3"}},
                      EmptyArrayCase{uR"([[],{"k":[]}])", {"- [0] before 0", "0 [1].k before 1"}},
                      EmptyArrayCase{uR"({"full":[1,2],"obj":{}})", {}}));

// An object in a root array is listed under a header of its own index, such as "[[0]]". A member
// under an object named "" is listed by its own name alone.
TEST(TokenWalk, ListingOfRootArrayAndScalars) {
    EXPECT_EQ(walkText(uR"([{"a":1},{"a":2}])").recorder.listing,
              (Lines{"[[0]]", "[0].a = 1 (integer)", "[[1]]", "[1].a = 2 (integer)"}));
    EXPECT_EQ(walkText(uR"([1,"x"])").recorder.listing,
              (Lines{"[0] = 1 (integer)", "[1] = x (string)"}));
    EXPECT_EQ(walkText(u"42").recorder.listing, (Lines{" = 42 (integer)"}));
    EXPECT_EQ(walkText(uR"({"":{"a":1}})").recorder.listing, (Lines{"a = 1 (integer)"}));
    EXPECT_EQ(walkText(uR"({"JSON":1,"aJSONb":2})").recorder.listing,
              (Lines{"JSON = 1 (integer)", "aJSONb = 2 (integer)"}));
}

// 1e308 still fits a double, and 9223372036854775808, one past the largest int64, falls back to
// float. Only 1e309, beyond the double range, fails, as the reader cases show.
TEST(TokenWalk, NumbersOutsideTheFixedPointRangeDoNotEndTheWalk) {
    const auto r = walkText(uR"({"a":1e308,"b":NaN,"c":-Infinity,"d":9223372036854775808,"e":1})");
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.recorder.listing,
              (Lines{"a = 1E308 (float)", "b = NaN (float)", "c = -Infinity (float)",
                     "d = 9.22337203685478E18 (float)", "e = 1 (integer)"}));
}

struct FailCase {
    const char16_t* json;
    Lines tree;
};

class TokenWalkError : public ::testing::TestWithParam<FailCase> {};

// A reader error ends the walk once, keeping everything built before it.
TEST_P(TokenWalkError, EndsTheWalkKeepingWhatWasBuilt) {
    const auto r = walkText(GetParam().json);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.recorder.tree, GetParam().tree);
    EXPECT_EQ(r.recorder.finished, 1);
}

// Trailing text, an extra brace, a misspelled literal and a number past the double range each fail
// after "a" is built.
INSTANTIATE_TEST_SUITE_P(
    Reader, TokenWalkError,
    ::testing::Values(FailCase{uR"({"a":1} x)", {"0 0 JSON", "1 2 a:1 (integer)"}},
                      FailCase{uR"({"a":1}})", {"0 0 JSON", "1 2 a:1 (integer)"}},
                      FailCase{uR"({"a":1,"b":tru})", {"0 0 JSON", "1 2 a:1 (integer)"}},
                      FailCase{uR"({"a":1,"b":1e309})", {"0 0 JSON", "1 2 a:1 (integer)"}}));

class ThrowingSink : public testing::WalkRecorder {
public:
    // Throws when the member is named "bad", before it is recorded, so that nodes already made
    // stay while "bad" and "c" never appear.
    void valueNode(const ValueStep& step) override {
        if (step.name == u"bad") {
            throw Exception("refused");
        }
        WalkRecorder::valueNode(step);
    }
};

TEST(TokenWalk, ASinkErrorEndsTheWalkLikeAReaderError) {
    ThrowingSink sink;
    TStringReader input(uR"({"a":1,"bad":2,"c":3})");
    TJsonTextReader reader(input);
    // The exception leaves walkTokens, yet finished was still called once and the nodes before
    // "bad" remain.
    EXPECT_THROW(walkTokens(reader, sink), Exception);
    EXPECT_EQ(sink.tree, (Lines{"0 0 JSON", "1 2 a:1 (integer)"}));
    EXPECT_EQ(sink.finished, 1);
}

// Builds 200 nested objects, each named "abcdefgh". Object captions are full paths, so they grow
// with depth until the budget of 5000 is spent. The walk fails after more than 10 nodes but fewer
// than 200.
TEST(TokenWalk, CaptionBudgetEndsADeepDocumentKeepingItsStart) {
    std::u16string deep;
    for (int i = 0; i < 200; ++i) {
        deep += u"{\"abcdefgh\":";
    }
    const auto r = walkText(deep, WalkLimits{.captionBudget = 5000});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.recorder.finished, 1);
    ASSERT_GT(r.recorder.tree.size(), 10u);
    EXPECT_LT(r.recorder.tree.size(), 200u);
    EXPECT_EQ(r.recorder.tree[1], "1 0 abcdefgh");
}

// A 5000-unit string is a value caption on a single level, so a budget of 100 does not stop it.
// That leaves 4 lines: the root, a, b[0] and b[1].
TEST(TokenWalk, CaptionBudgetLeavesLongValuesOfAFlatDocumentAlone) {
    const auto r = walkText(u"{\"a\":\"" + std::u16string(5000, u'x') + u"\",\"b\":[1,2]}",
                            WalkLimits{.captionBudget = 100});
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.recorder.tree.size(), 4u);
}

// The elements of a big root array each name their members with the element's index, so
// their captions grow with the nodes: the budget grows with them, and only captions that
// outgrow the nodes, as deep nesting's do, meet it.
TEST(TokenWalk, CaptionBudgetGrowsWithTheNodes) {
    std::u16string records = u"[";
    for (int i = 0; i < 300; ++i) {
        records += u"{\"abcdef\":1,\"ghijkl\":2,\"mnopqr\":3},";
    }
    records += u"{}]";
    const auto grown = walkText(records, WalkLimits{.captionBudget = 1000});
    EXPECT_FALSE(grown.failed);
    // The first 300 elements each give one root and 3 values, 1200 lines, and the last {} adds one
    // root: 1201.
    EXPECT_EQ(grown.recorder.tree.size(), 1201u);
    // With captionUnitsPerNode set to 0, the budget stays at 1000 and the same records run out of
    // it.
    const auto fixed =
        walkText(records, WalkLimits{.captionBudget = 1000, .captionUnitsPerNode = 0});
    EXPECT_TRUE(fixed.failed);
}

TEST(TokenWalk, MillionLevelNestingEndsQuietly) {
    // A million unclosed arrays make no node and still end without failing.
    const auto arrays = walkText(std::u16string(1'000'000, u'['));
    EXPECT_FALSE(arrays.failed);
    EXPECT_TRUE(arrays.recorder.tree.empty());
    std::u16string objects;
    for (int i = 0; i < 100'000; ++i) {
        objects += u"{\"a\":";
    }
    // Captions grow with the depth, so the caption budget ends this one.
    const auto r = walkText(objects, WalkLimits{.captionBudget = 1 << 20});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.recorder.finished, 1);
}

}  // namespace
}  // namespace tarvo
