// Typed paths in each form: their steps, quoting and escapes, the text completions append,
// and what is refused with which message.
#include "model/path_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Converts UTF-16 text to UTF-8 so that traces and messages print readably.
std::string utf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

}  // namespace

// Lets GoogleTest print a PathStep when an EXPECT_EQ fails. It sits in tarvo, outside the
// anonymous namespace, so lookup by argument type finds it.
void PrintTo(const PathStep& step, std::ostream* out) {
    // Indexed by the step's Kind value, so this array assumes the order member, index, member or
    // index.
    const char* kinds[] = {"member", "index", "member or index"};
    *out << kinds[static_cast<int>(step.kind)] << " \"" << utf8(step.name) << "\" " << step.index;
}

namespace {

// Short builders keep the expected step lists in the tables compact.
PathStep m(std::u16string name) {
    return PathStep::member(std::move(name));
}
PathStep i(std::uint32_t index) {
    return PathStep::element(index);
}
// A MemberOrIndex step keeps both the token's text and its number, since a pointer token of digits
// may name either.
PathStep either(std::u16string token, std::uint32_t index) {
    return {PathStep::Kind::MemberOrIndex, std::move(token), index};
}

TEST(PathStepsTest, ParsesEachForm) {
    struct Case {
        std::u16string text;
        std::vector<PathStep> steps;
    };
    // One expected step list shared by the reader's form, jq and JSONPath cases.
    const std::vector<PathStep> features = {m(u"features"), i(3), m(u"properties"), m(u"name")};
    // The reader's form treats spaces, "$" and "/" as name characters and reads an empty name
    // between two dots. In pointers, "007", "-" and 4294967296 stay plain members; only a
    // canonical number that fits 32 bits, up to 4294967295, becomes MemberOrIndex.
    const Case cases[] = {
        // The reader's form, as the tree's copy of a path gives it.
        {u"", {}},
        {u"features[3].properties.name", features},
        {u"[0]", {i(0)}},
        {u"[2][10].a", {i(2), i(10), m(u"a")}},
        {u"a[0][1]", {m(u"a"), i(0), i(1)}},
        {u"a..b", {m(u"a"), m(u""), m(u"b")}},
        {u"x.[0]", {m(u"x"), m(u""), i(0)}},
        {u"a b.$c/d", {m(u"a b"), m(u"$c/d")}},
        {u"Straße.ΣΟΦΙΑ", {m(u"Straße"), m(u"ΣΟΦΙΑ")}},
        {u"$ref", {m(u"$ref")}},
        // jq.
        {u".", {}},
        {u".features[3].properties.name", features},
        {u".features.[3].properties.name", features},
        {u".[\"o.p\"].x", {m(u"o.p"), m(u"x")}},
        {u".\"o.p\".x", {m(u"o.p"), m(u"x")}},
        {u".[\"a\"][\"b\"][0]", {m(u"a"), m(u"b"), i(0)}},
        {u".[ 4 ]", {i(4)}},
        {u".[\"q\\\"\\\\\\/\\n\\t\\u00e9\\u20AC\"]", {m(u"q\"\\/\n\té€")}},
        {u".[\"\"]", {m(u"")}},
        // JSON Pointer: tokens of digits may be indices.
        {u"/features/3/properties/name",
         {m(u"features"), either(u"3", 3), m(u"properties"), m(u"name")}},
        {u"/a~1b/m~0n/~01", {m(u"a/b"), m(u"m~n"), m(u"~1")}},
        {u"/", {m(u"")}},
        {u"//x", {m(u""), m(u"x")}},
        {u"/0/007/-/4294967295/4294967296",
         {either(u"0", 0), m(u"007"), m(u"-"), either(u"4294967295", 4294967295u),
          m(u"4294967296")}},
        // JSONPath.
        {u"$", {}},
        {u"$.features[3].properties.name", features},
        {u"$['o.p']", {m(u"o.p")}},
        {u"$[\"o.p\"]['it\\'s'][ 2 ]", {m(u"o.p"), m(u"it's"), i(2)}},
        {u"$[0].a", {i(0), m(u"a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        // PathStep is compared with ==, and PrintTo above shows any difference.
        EXPECT_EQ(parsePathSteps(c.text), c.steps);
    }
}

// A null message marks text that must parse. Character positions count from 1, as "a[x]" reports
// "x" at character 3.
TEST(PathStepsTest, RefusesWithAMessage) {
    struct Case {
        std::u16string text;
        const char* message;
    };
    // An index too large is reported at its "[" rather than at its digits. JSONPath's recursive
    // descent, wildcards, filters and slices are refused because each picks out many nodes.
    const Case cases[] = {
        {u"a[x]", "Expected an index after \"[\", found \"x\" at character 3"},
        {u"a[1", "Expected \"]\" at the end"},
        {u"a[1]b", "Expected \".\" or \"[\" after \"]\", found \"b\" at character 5"},
        {u"a[-1]", "Indices count from 0 at character 3"},
        {u"a[4294967296]", "Index too large at character 2"},
        {u"a[4294967295]x", "Expected \".\" or \"[\" after \"]\", found \"x\" at character 14"},
        {u".a.", "Expected a name after \".\" at character 3"},
        {u"..a", "Expected a name after \".\" at character 1"},
        {u".[\"a]", "Unterminated string at character 3"},
        {u".[\"a\\", "Unterminated string at character 3"},
        {u".[\"a\\x\"]", "Unknown escape at character 5"},
        {u".[\"\\u12G4\"]", "Expected four hexadecimal digits after \\u at character 4"},
        {u".['a']", "Expected an index or a quoted name after \"[\", found \"'\" at character 3"},
        {u".a\"b\"", "Expected \".\" or \"[\", found \"\"\" at character 3"},
        {u"$.a'b'", "Expected \".\" or \"[\", found \"'\" at character 4"},
        {u"/a~2", "\"~\" must be followed by 0 or 1 at character 3"},
        {u"/a~", "\"~\" must be followed by 0 or 1 at character 3"},
        {u"$..a", "\"..\" selects many nodes; a path leads to one at character 2"},
        {u"$.*", "Wildcards select many nodes; a path leads to one at character 3"},
        {u"$[*]",
         "Wildcards, filters and slices select many nodes; a path leads to one at character 3"},
        {u"$[?(@.a)]",
         "Wildcards, filters and slices select many nodes; a path leads to one at character 3"},
        {u"$[1:2]", "Expected \"]\", found \":\" at character 4"},
        {u"$x", nullptr},  // the reader's form of a member named "$x"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        // Texts that parse are checked only for not throwing.
        if (c.message == nullptr) {
            EXPECT_NO_THROW(parsePathSteps(c.text));
            continue;
        }
        try {
            parsePathSteps(c.text);
            // Reached only when the text parsed although a refusal was expected.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // Compares the whole message, position included.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// What a completion appends reads back as the one member step it stands for.
TEST(PathStepsTest, MemberStepTextsReadBack) {
    // Each name forces some quoting or escaping in some form: a dot, a space, the empty name,
    // brackets, quotes, backslash, slash and tilde, a leading digit, non-ASCII letters and a tab.
    const std::u16string names[] = {u"name",     u"o.p", u"a b", u"",       u"x[0]",
                                    u"q\"'\\/~", u"_9",  u"9a",  u"Straße", u"tab\there"};
    struct Form {
        PathForm form;
        std::u16string start;
    };
    // A JSONPath text must start with "$", while jq and pointer steps can start a path on their
    // own.
    const Form forms[] = {
        {PathForm::Jq, u""}, {PathForm::Pointer, u""}, {PathForm::JsonPath, u"$"}};
    for (const Form& form : forms) {
        for (const std::u16string& name : names) {
            // With true, the step text is put at the very start of the path.
            const std::u16string path = form.start + memberStepText(form.form, name, true);
            SCOPED_TRACE(utf8(path));
            // The form must be recognisable from the text alone, so that the completion keeps the
            // path's form.
            EXPECT_EQ(pathFormOf(path), form.form);
            // Each appended text must read back as exactly one member step with the same name.
            EXPECT_EQ(parsePathSteps(path), std::vector<PathStep>{m(name)});
        }
    }
    // The reader's form does no quoting. With false it puts a "." before the name, and jq falls
    // back to a quoted bracket for a dotted name.
    EXPECT_EQ(memberStepText(PathForm::Reader, u"name", true), u"name");
    EXPECT_EQ(memberStepText(PathForm::Reader, u"o.p", false), u".o.p");
    EXPECT_EQ(memberStepText(PathForm::Jq, u"o.p", false), u"[\"o.p\"]");
    EXPECT_EQ(memberStepText(PathForm::Jq, u"name", false), u".name");
    EXPECT_EQ(memberStepText(PathForm::JsonPath, u"it's", false), u"['it\\'s']");
    EXPECT_EQ(memberStepText(PathForm::Pointer, u"a/~b", false), u"/a~1~0b");
}

}  // namespace
}  // namespace tarvo
