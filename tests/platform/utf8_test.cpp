/*
 * Checks appendUtf8, which adds the UTF-8 form of a UTF-16 text to the end of a string. It covers
 * each encoded length, an embedded NUL, surrogate pairs, and lone halves, which each become the
 * three replacement bytes. It also puts one unit beyond ASCII at each offset of a run of 40, and
 * round-trips a long mixed text through decodeText.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/file_text.h"

namespace tarvo {
namespace {

using namespace std::string_literals;

std::string utf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

TEST(AppendUtf8, EncodesEveryLengthAndReplacesLoneSurrogates) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    // A high half followed by anything but a low half, or a low half with no high half before it,
    // gives one replacement each; with two highs and then a low, only the second high pairs.
    const std::vector<Case> cases = {
        {"empty", u"", ""},
        {"ascii", u"{\"a\":1}\r\n", "{\"a\":1}\r\n"},
        {"nul", u"a\0b"s, "a\0b"s},
        {"two-byte", u"\u0080\u00e9\u07ff", "\xC2\x80\xC3\xA9\xDF\xBF"},
        {"three-byte", u"\u0800\u20ac\ud7ff\ue000\uffff",
         "\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
        {"pair", u"\U0001F600\U00010000\U0010FFFF",
         "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"lone high at end", std::u16string(u"a") + high, "a\xEF\xBF\xBD"},
        {"high before a letter", std::u16string(1, high) + u"x", "\xEF\xBF\xBDx"},
        {"two highs then low", std::u16string{high, high, low}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"lone low", std::u16string{low, u'y'}, "\xEF\xBF\xBDy"},
        {"low before high", std::u16string{low, high}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(c.text), c.expected) << c.name;
    }
}

TEST(AppendUtf8, NonAsciiAtEveryOffsetOfTheFastPath) {
    for (std::size_t at = 0; at < 40; ++at) {
        for (const char16_t unit : {char16_t{0x80}, char16_t{0x100}, char16_t{0x7FF},
                                    char16_t{0x20AC}, char16_t{0xDC00}}) {
            std::u16string text(40, u'q');
            text[at] = unit;
            std::string expected(at, 'q');
            // The lone low half's expected bytes are written out; the other units take theirs from
            // a one-unit text, which the first test checks.
            expected += unit == 0xDC00 ? "\xEF\xBF\xBD" : utf8(std::u16string(1, unit));
            expected.append(39 - at, 'q');
            EXPECT_EQ(utf8(text), expected) << at << " " << int{unit};
        }
    }
}

TEST(AppendUtf8, AppendsAndRoundTripsThroughTheDecoder) {
    std::u16string text;
    for (int i = 0; i < 5000; ++i) {
        text += (i % 3 == 0) ? u"plain ascii run " : (i % 3 == 1) ? u"\u00e9\u4e2d" : u"\U0001F600";
    }
    std::string out = "prefix:";
    appendUtf8(out, text);
    // The prefix must be untouched, since appendUtf8 only adds at the end.
    ASSERT_EQ(out.substr(0, 7), "prefix:");
    EXPECT_EQ(decodeText(out.substr(7)), text);
}

}  // namespace
}  // namespace tarvo
