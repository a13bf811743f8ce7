// The forms a node's path is copied in: the steps a walk's store keeps for a node (dots,
// spaces and brackets in names, arrays in names, root arrays) and each step written as jq,
// a JSON Pointer and JavaScript take it, with their quoting and escapes.
#include "model/path_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/token_walk.h"
#include "model/node_caption.h"
#include "model/node_steps.h"
#include "model/path_lookup.h"
#include "model/store_sink.h"
#include "platform/text/string_reader.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Every expectation in this file compares paths after this conversion to UTF-8, so both sides of a
// check, unpaired surrogates included, go through the same appendUtf8.
std::string utf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

// Short builders keep the tables readable: m makes a member step from a name and i an element step
// from an index.
PathStep m(std::u16string name) {
    return PathStep::member(std::move(name));
}
PathStep i(std::uint32_t index) {
    return PathStep::element(index);
}

// The three expected texts for one list of steps, one for each form that expectForms writes.
struct Forms {
    std::u16string jq;
    std::u16string pointer;
    std::u16string javaScript;
};

// Writes the same steps once per form and checks each form on its own, so a failure shows which
// form differs.
void expectForms(const std::vector<PathStep>& steps, const Forms& forms) {
    EXPECT_EQ(utf8(writePath(CopiedPathForm::Jq, steps)), utf8(forms.jq));
    EXPECT_EQ(utf8(writePath(CopiedPathForm::Pointer, steps)), utf8(forms.pointer));
    EXPECT_EQ(utf8(writePath(CopiedPathForm::JavaScript, steps)), utf8(forms.javaScript));
}

TEST(PathFormsTest, WritesStepsInEachForm) {
    struct Case {
        const char* what;
        std::vector<PathStep> steps;
        Forms forms;
    };
    const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
    // Read across a row: jq starts with a dot and keeps it before a bracketed first step,
    // JavaScript has no leading dot, and an empty list gives "." in jq but an empty text in the
    // other two. The pointer writes ~ as ~0 and / as ~1, so the name "~1" becomes "~01". Names
    // starting with a digit or holding a sign are bracketed. "$ref" is bare only in JavaScript,
    // and "café" only in JavaScript too. Keywords stay bare in all three forms.
    const Case cases[] = {
        {"the top", {}, {u".", u"", u""}},
        {"names and an index",
         {m(u"o"), m(u"q r"), i(3)},
         {u".o[\"q r\"][3]", u"/o/q r/3", u"o[\"q r\"][3]"}},
        {"a dotted name first",
         {m(u"o.p"), m(u"q r")},
         {u".[\"o.p\"][\"q r\"]", u"/o.p/q r", u"[\"o.p\"][\"q r\"]"}},
        {"an index first", {i(0), m(u"x"), i(12)}, {u".[0].x[12]", u"/0/x/12", u"[0].x[12]"}},
        {"nested indices", {m(u"grid"), i(1), i(0)}, {u".grid[1][0]", u"/grid/1/0", u"grid[1][0]"}},
        {"tilde and slash",
         {m(u"a~b/c"), m(u"~1")},
         {u".[\"a~b/c\"][\"~1\"]", u"/a~0b~1c/~01", u"[\"a~b/c\"][\"~1\"]"}},
        {"quotes and backslashes",
         {m(u"say \"hi\""), m(u"C:\\dir")},
         {u".[\"say \\\"hi\\\"\"][\"C:\\\\dir\"]", u"/say \"hi\"/C:\\dir",
          u"[\"say \\\"hi\\\"\"][\"C:\\\\dir\"]"}},
        {"a name that is a number",
         {m(u"3"), m(u"1a")},
         {u".[\"3\"][\"1a\"]", u"/3/1a", u"[\"3\"][\"1a\"]"}},
        {"not identifiers",
         {m(u"a-b"), m(u"")},
         {u".[\"a-b\"][\"\"]", u"/a-b/", u"[\"a-b\"][\"\"]"}},
        {"identifiers of each language",
         {m(u"$ref"), m(u"_id"), m(u"a1")},
         {u".[\"$ref\"]._id.a1", u"/$ref/_id/a1", u"$ref._id.a1"}},
        {"keywords of jq and JavaScript",
         {m(u"if"), m(u"class"), m(u"end")},
         {u".if.class.end", u"/if/class/end", u"if.class.end"}},
        {"beyond ASCII",
         {m(u"café"), m(u"日本"), m(u"\U0001F600")},
         {u".[\"café\"][\"日本\"][\"\U0001F600\"]", u"/café/日本/\U0001F600",
          u"café[\"日本\"][\"\U0001F600\"]"}},
        {"control characters and line separators",
         {m(u"a\nb\tc\r\b\f\x01\x7f\u0085\u2028")},
         {u".[\"a\\nb\\tc\\r\\b\\f\\u0001\\u007f\\u0085\\u2028\"]",
          u"/a\nb\tc\r\b\f\x01\x7f\u0085\u2028",
          u"[\"a\\nb\\tc\\r\\b\\f\\u0001\\u007f\\u0085\\u2028\"]"}},
        {"an unpaired surrogate",
         {m(lone)},
         {u".[\"a\\ud800b\"]", u"/" + lone, u"[\"a\\ud800b\"]"}},
    };
    // The trace names the case, since the three expectations inside expectForms look alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectForms(c.steps, c.forms);
    }
}

// Fills the store by the same walk and sink the program uses, so the nodes and their captions are
// the ones that walk builds.
void walkInto(NodeStore& store, std::u16string text) {
    TStringReader input(std::move(text));
    TJsonTextReader reader(input);
    StoreSink sink(store);
    walkTokens(reader, sink);
}

// Takes both kinds of caption part, stored texts and plain views, and appends each to one string.
struct CaptionPut {
    std::u16string& out;
    void operator()(const StoredText& text) const { text.appendTo(out); }
    void operator()(std::u16string_view text) const { out += text; }
};

std::u16string captionOf(const NodeStore& store, NodeStore::Id id) {
    std::u16string caption;
    putNodeCaption(store, id, CaptionPut{caption});
    return caption;
}

// A linear search that returns the first node whose caption equals the text, or kNone. Each case
// below therefore picks a caption that names the node it means.
NodeStore::Id nodeCaptioned(const NodeStore& store, std::u16string_view caption) {
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        if (captionOf(store, id) == caption) {
            return id;
        }
    }
    return NodeStore::kNone;
}

// Each node's steps come from its own part of the path and those of its objects, never
// from its path split at dots; an array's indices come from the names of its elements.
TEST(PathFormsTest, WritesStepsAsTheReaderDoes) {
    // The reader's form joins members with dots and writes no quotes, so the steps "o.p" and "q r"
    // come out as "o.p.q r", and a leading index has no dot before it.
    EXPECT_EQ(writeReaderPath({}), u"");
    EXPECT_EQ(writeReaderPath(std::vector<PathStep>{m(u"o.p"), m(u"q r"), i(3), i(0)}),
              u"o.p.q r[3][0]");
    EXPECT_EQ(writeReaderPath(std::vector<PathStep>{i(2), m(u"name")}), u"[2].name");
}

TEST(PathFormsTest, NodesOfAWalkGiveTheirSteps) {
    struct Case {
        std::u16string document;
        std::u16string caption;
        Forms forms;
    };
    // Captions here are as the tree shows them: a value as name:text (kind), true as -1 (bool), an
    // array element as its parent's name with indices, and an object by its own caption.
    const Case cases[] = {
        {uR"({"o.p":{"q r":[0,1,2,3]}})", u"o.p", {u".[\"o.p\"]", u"/o.p", u"[\"o.p\"]"}},
        {uR"({"o.p":{"q r":1}})",
         u"q r:1 (integer)",
         {u".[\"o.p\"][\"q r\"]", u"/o.p/q r", u"[\"o.p\"][\"q r\"]"}},
        {uR"({"o":{"q r":[0,1,2,3]}})",
         u"q r[3]:3 (integer)",
         {u".o[\"q r\"][3]", u"/o/q r/3", u"o[\"q r\"][3]"}},
        {uR"({"a.b":{"c.d":{"e":true}}})",
         u"e:-1 (bool)",
         {u".[\"a.b\"][\"c.d\"].e", u"/a.b/c.d/e", u"[\"a.b\"][\"c.d\"].e"}},
        {uR"({"x":{".y":1}})", u".y:1 (integer)", {u".x[\".y\"]", u"/x/.y", u"x[\".y\"]"}},
        {uR"({"root.v":1})",
         u"root.v:1 (integer)",
         {u".[\"root.v\"]", u"/root.v", u"[\"root.v\"]"}},
        {uR"({"JSON":{"a":1}})", u"a:1 (integer)", {u".JSON.a", u"/JSON/a", u"JSON.a"}},
        // Arrays have no nodes: their indices are in the names of their elements.
        {uR"({"coordinates":[[[0,[5,6]]]]})",
         u"coordinates[0][0][1][1]:6 (integer)",
         {u".coordinates[0][0][1][1]", u"/coordinates/0/0/1/1", u"coordinates[0][0][1][1]"}},
        {uR"({"a":[{"b":[{"c":null}]}]})",
         u"c:null",
         {u".a[0].b[0].c", u"/a/0/b/0/c", u"a[0].b[0].c"}},
        {uR"({"l":[0,1,2,3,4,5,6,7,8,9,10,11]})",
         u"l[11]:11 (integer)",
         {u".l[11]", u"/l/11", u"l[11]"}},
        {uR"({"a[b":{"c]":1}})",
         u"c]:1 (integer)",
         {u".[\"a[b\"][\"c]\"]", u"/a[b/c]", u"[\"a[b\"][\"c]\"]"}},
        {uR"({"a":{"x[01]":1}})",
         u"x[01]:1 (integer)",
         {u".a[\"x[01]\"]", u"/a/x[01]", u"a[\"x[01]\"]"}},
        // Empty names.
        {uR"({"":{"x":1}})", u"x:1 (integer)", {u".[\"\"].x", u"//x", u"[\"\"].x"}},
        {uR"({"b":{"":2}})", u":2 (integer)", {u".b[\"\"]", u"/b/", u"b[\"\"]"}},
        {uR"({"":[{"x":1}]})", u"x:1 (integer)", {u".[\"\"][0].x", u"//0/x", u"[\"\"][0].x"}},
        {uR"({"":[7]})", u"[0]:7 (integer)", {u".[\"\"][0]", u"//0", u"[\"\"][0]"}},
        // The top and root arrays.
        {uR"({"a":1})", u"JSON", {u".", u"", u""}},
        {u"5", u":5 (integer)", {u".", u"", u""}},
        {uR"([1,[2,3]])", u"[1][1]:3 (integer)", {u".[1][1]", u"/1/1", u"[1][1]"}},
        {uR"([{"a":1},{"b.c":{"d":2}}])",
         u"d:2 (integer)",
         {u".[1][\"b.c\"].d", u"/1/b.c/d", u"[1][\"b.c\"].d"}},
        {uR"([{"a":1},{"b":2}])", u"[1].b:2 (integer)", {u".[1].b", u"/1/b", u"[1].b"}},
        {uR"([[{"a":{"b":1}}]])", u"[0][0].a", {u".[0][0].a", u"/0/0/a", u"[0][0].a"}},
        // Constructors count as arrays.
        {uR"({"d":new Date(1,2)})", u"d[1]:2 (integer)", {u".d[1]", u"/d/1", u"d[1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.document) + " at " + utf8(c.caption));
        NodeStore store;
        walkInto(store, c.document);
        // Checked before nodeSteps is called, so a caption that matches no node fails here rather
        // than being passed on as kNone.
        const NodeStore::Id id = nodeCaptioned(store, c.caption);
        ASSERT_NE(id, NodeStore::kNone);
        expectForms(nodeSteps(store, id), c.forms);
    }
}

// Every node's jq path and pointer lead back to it through the path bar's own reading of
// typed paths.
TEST(PathFormsTest, CopiedPathsLeadBackToTheirNodes) {
    NodeStore store;
    walkInto(store,
             uR"({"features":[{"type":"F","properties":{"name":"A","o.p":{"q r":[1,[2,3]]},)"
             uR"("~/":"t","\"\\":{"if":null}},"tags":["t0","t1"]},5,[[7,8]],{"id":9}],)"
             uR"("":[true,{"":1}],"9":"nine","π":{"\n":"x"}})");
    // The loop below covers each node only if the whole document was walked, so the count is
    // checked first.
    ASSERT_EQ(store.size(), 25u);
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        const std::vector<PathStep> steps = nodeSteps(store, id);
        // Only jq and the pointer are read back here: the round trip goes through parsePathSteps
        // and lookUpPath, which are the path bar's reading of typed paths.
        for (const CopiedPathForm form : {CopiedPathForm::Jq, CopiedPathForm::Pointer}) {
            const std::u16string path = writePath(form, steps);
            SCOPED_TRACE(utf8(path));
            // The lookup must find this very id, so the names "~/", a quote with a backslash, ""
            // and "\n" must each come back through escaping in both forms.
            const PathLookup lookup = lookUpPath(store, parsePathSteps(path));
            EXPECT_TRUE(lookup.found);
            EXPECT_EQ(lookup.node, id);
        }
    }
}

}  // namespace
}  // namespace tarvo
