// The literal text a regular expression's every match holds: only what is certain, so that
// a search filtering by it never passes over a match.
#include "model/pattern_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

TEST(PatternLiteralTest, KeepsTheLongestCertainRunAtTheTopLevel) {
    struct Case {
        std::u16string_view pattern;
        std::u16string_view literal;
    };
    const Case cases[] = {
        {u"flexbox", u"flexbox"},
        // Escaped signs stand for themselves.
        {u"children\\[0\\]:null", u"children[0]:null"},
        {u"a\\.b\\-c", u"a.b-c"},
        // Anchors, classes, groups and escapes for classes break a run.
        {u"^flex$", u"flex"},
        {u"ab.cde", u"cde"},
        {u"a[bc]+def", u"def"},
        {u"[]a]bc", u"bc"},
        {u"[[:alpha:]]xy", u"xy"},
        {u"(a)?bcd", u"bcd"},
        {u"a(?:b|c)d", u"a"},
        {u"(?<name>x)(?=y)zz", u"zz"},
        {u"\\d+px", u"px"},
        {u"\\p{L}ab\\pLc", u"ab"},
        {u"word\\bnext", u"word"},
        // A quantified character may be missing or repeated: the run ends before it.
        {u"abc*de", u"ab"},
        {u"abc+de", u"ab"},
        {u"abcd?e", u"abc"},
        {u"xy{2,3}zz", u"zz"},
        {u"xy{,3}", u"x"},
        {u"ab*?cd", u"cd"},
        // A brace that starts no quantifier is passed over.
        {u"ab{x}cd", u"x}cd"},
        // Only ASCII is kept: other letters may match units that fold otherwise.
        {u"café", u"caf"},
        {u"Σοφία", u""},
        // Case options leave the letters as they are.
        {u"(?i)Kelvin", u"Kelvin"},
        // Nothing certain: alternatives, and syntax this reading does not follow.
        {u"foo|bar", u""},
        {u".*", u""},
        {u"(?x)a b", u""},
        {u"(?i-x)ab", u""},
        {u"(?#(x)abc", u""},
        {u"(?C'(')abc", u""},
        {u"\\Qa.b\\E", u""},
        {u"\\x41bc", u""},
        {u"(a)\\1bc", u""},
        {u"ab\\", u""},
        {u"ab)", u""},
        {u"(ab", u""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
        EXPECT_EQ(patternLiteral(row.pattern), row.literal);
    }
}

}  // namespace
}  // namespace tarvo
