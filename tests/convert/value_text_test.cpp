/*
 * Checks the text each JSON scalar gets for display: integers at their full 64-bit width, floats
 * as fixed point with at most four decimals or rounded to 15 significant digits beyond that range,
 * strings unchanged, booleans as -1 or 0, and null with no suffix. The helpers pass a TValue
 * through withValueText into appendShownValue, so each expectation carries the kind suffix the
 * tree shows. Locale tests set LC_ALL, LC_NUMERIC and LANG through LocaleEnvironment, which
 * restores them when the test ends, and they need de_DE.UTF-8 installed. The currency tests pin
 * the scaled-by-10000 conversion and its text, whose ties-to-even rounding the float cases share.
 */
#include "convert/value_text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "convert/tree_sink.h"
#include "platform/currency.h"
#include "platform/decimal_separator.h"
#include "platform/exception.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// The text and kind withValueText hands on.
template <typename Unit>
struct Taken {
    // Views either the value's own string or the room's buffer, as the pointer test below
    // requires, so it stays usable only while those live and the room is not reused.
    std::basic_string_view<Unit> text;
    ValueKind kind;
};

// Turns the callback form of withValueText into a returned pair, so tests can compare text and
// kind directly; the caller must keep value and room alive while it uses the text.
template <typename Unit>
Taken<Unit> valueText(TJsonToken token, const BasicValue<Unit>& value,
                      DecimalSeparatorOnce& separator, NumberTextRoom<Unit>& room) {
    return withValueText(token, value, separator, room,
                         [](std::basic_string_view<Unit> text, ValueKind kind) {
                             return Taken<Unit>{text, kind};
                         });
}

// The value text as the tree and the listing show it, with its kind suffix.
std::u16string shownText(TJsonToken token, const TValue& value, int* icon = nullptr) {
    NumberTextRoom<char16_t> room;
    // A fresh separator object on each call, so every call reads the locale variables in force at
    // that moment; the locale tests depend on this after changing them.
    DecimalSeparatorOnce separator;
    const Taken<char16_t> text = valueText(token, value, separator, room);
    // The icon is optional; tests that pass a pointer check it against the kind, for example
    // kIconNumber for booleans and floats.
    if (icon != nullptr) {
        *icon = kindIcon(text.kind);
    }
    std::u16string shown;
    appendShownValue(shown, text.text, text.kind);
    return shown;
}

// Holds the number as a 64-bit integer, the form in which the reader keeps integer tokens.
std::u16string integerShown(std::int64_t v) {
    TValue value;
    value.SetInt64(v);
    return shownText(TJsonToken::Integer, value);
}

// Holds the number as a double, the form in which the reader keeps float tokens.
std::u16string floatShown(double d) {
    TValue value;
    value.SetDouble(d);
    return shownText(TJsonToken::Float, value);
}

// Sets the locale variables for one test and restores them afterwards.
class LocaleEnvironment {
public:
    // Saves each of the three variables before a test changes them; an unset variable stays an
    // empty optional, which is kept apart from one set to the empty string.
    LocaleEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            const char* value = std::getenv(kNames[i]);
            if (value != nullptr) {
                saved_[i] = value;
            }
        }
    }
    // Puts each variable back as saved, unsetting those that were unset, so a test that fails part
    // way does not pass its locale on to later tests.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    // Arguments follow the order of kNames; a null pointer unsets the variable, while an empty
    // string sets it empty, which the separator lookup passes over as the cases with "" show.
    void set(const char* lcAll, const char* lcNumeric, const char* lang) {
        const char* values[] = {lcAll, lcNumeric, lang};
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (values[i] != nullptr) {
                setenv(kNames[i], values[i], 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    // The three variables in the order the separator lookup weighs them, highest first; saved_ is
    // indexed in parallel.
    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::array<std::optional<std::string>, 3> saved_;
};

// Asks the C library for the numeric part of de_DE.UTF-8; a null locale_t means it is not
// installed, and a found one is freed at once because only its presence matters.
bool germanLocaleInstalled() {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t{});
    if (locale == locale_t{}) {
        return false;
    }
    freelocale(locale);
    return true;
}

// Integer tokens as the reader holds them; the text is the full value, never cut to 32 bits.
TEST(IntegerText, ShowsTheFullValue) {
    struct Case {
        const char* json;
        std::int64_t held;
        std::u16string expected;
    };
    // Each json field records the input whose held value goes through integerShown; the text shows
    // the held value, not the digits, so 0xFFFFFFFF shows -1, 007 shows 7 and -0 shows 0.
    const std::vector<Case> cases = {
        {"42", 42, u"42 (integer)"},
        {"-7", -7, u"-7 (integer)"},
        {"-0", 0, u"0 (integer)"},
        {"007", 7, u"7 (integer)"},
        {"2147483647", 2147483647, u"2147483647 (integer)"},
        {"-2147483648", -2147483648LL, u"-2147483648 (integer)"},
        {"2147483648", 2147483648LL, u"2147483648 (integer)"},
        {"-2147483649", -2147483649LL, u"-2147483649 (integer)"},
        {"3000000000", 3000000000LL, u"3000000000 (integer)"},
        {"4294967296", 4294967296LL, u"4294967296 (integer)"},
        {"1000000000000", 1000000000000LL, u"1000000000000 (integer)"},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(),
         u"9223372036854775807 (integer)"},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(),
         u"-9223372036854775808 (integer)"},
        {"0x1F", 31, u"31 (integer)"},
        {"-0x10", -16, u"-16 (integer)"},
        {"0xFFFFFFFF", -1, u"-1 (integer)"},
        {"0x100000000", 4294967296LL, u"4294967296 (integer)"},
        {"0x1e5", 485, u"485 (integer)"},
    };
    for (const Case& c : cases) {
        // The json form is streamed with each failure, so a mismatch names its case.
        EXPECT_EQ(integerShown(c.held), c.expected) << c.json;
    }
}

// A value set with SetInt32 must give the same text and icon as one set with SetInt64, checked at
// the 32-bit minimum.
TEST(IntegerText, ThirtyTwoBitValueGivesTheSameText) {
    TValue value;
    // Written as -2147483647 - 1 because 2147483648 does not fit in int, so negating that literal
    // would not give an int.
    value.SetInt32(-2147483647 - 1);
    int icon = -1;
    EXPECT_EQ(shownText(TJsonToken::Integer, value, &icon), u"-2147483648 (integer)");
    EXPECT_EQ(icon, kIconNumber);
}

// Float tokens as the reader holds them (the double nearest the JSON text), in a locale
// whose decimal separator is ".".
TEST(FloatText, FixedPointWithFourDecimals) {
    LocaleEnvironment environment;
    // Sets LC_ALL to C so the separator is '.', whatever the machine's own settings.
    environment.set("C", nullptr, nullptr);
    struct Case {
        const char* json;
        double held;
        std::u16string expected;
    };
    // Values are rounded to four decimals, then trailing zeros and a point left with no digits
    // after it are dropped: 3.14159 becomes 3.1416, 123456.78901 becomes 123456.7890 shown as
    // 123456.789, and 1.0 shows as 1. A negative value that rounds to zero, such as -0.00001,
    // shows as 0 with no sign.
    const std::vector<Case> cases = {
        {"1.5", 1.5, u"1.5 (float)"},
        {"-1.25", -1.25, u"-1.25 (float)"},
        {"1.0", 1.0, u"1 (float)"},
        {"100.0", 100.0, u"100 (float)"},
        {"1e3", 1e3, u"1000 (float)"},
        {"1.5e2", 1.5e2, u"150 (float)"},
        {"3.14159", 3.14159, u"3.1416 (float)"},
        {"123456.78901", 123456.78901, u"123456.789 (float)"},
        // The double nearest 2.00005 lies just below it; that of 2.00015 just above.
        {"2.00005", 2.00005, u"2 (float)"},
        {"2.00015", 2.00015, u"2.0002 (float)"},
        {"0.00005", 0.00005, u"0.0001 (float)"},
        {"0.00004", 0.00004, u"0 (float)"},
        {"1e-5", 1e-5, u"0 (float)"},
        // Exact ties round to even ten-thousandths.
        {"0.03125", 0.03125, u"0.0312 (float)"},
        {"0.09375", 0.09375, u"0.0938 (float)"},
        {"-0.03125", -0.03125, u"-0.0312 (float)"},
        {"-0.0", -0.0, u"0 (float)"},
        {"-0.00001", -0.00001, u"0 (float)"},
        {"-0.00005", -0.00005, u"-0.0001 (float)"},
        {"12345678901234.56789", 12345678901234.56789, u"12345678901234.5684 (float)"},
        {"922337203685477.5", 922337203685477.5, u"922337203685477.5 (float)"},
        {"-922337203685477.5", -922337203685477.5, u"-922337203685477.5 (float)"},
        {".5", 0.5, u"0.5 (float)"},
        {"5.", 5.0, u"5 (float)"},
        {".", 0.0, u"0 (float)"},
        {"1e", 1.0, u"1 (float)"},
        {"1e-500", 0.0, u"0 (float)"},
        {"5e-324", 5e-324, u"0 (float)"},
        {"140737488355328.03125", 140737488355328.03125, u"140737488355328.0312 (float)"},
        {"281474976710656.0625", 281474976710656.0625, u"281474976710656.0625 (float)"},
        {"-562949953421312.125", -562949953421312.125, u"-562949953421312.125 (float)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatShown(c.held), c.expected) << c.json;
    }
}

// Values the fixed-point form cannot hold still get a text, and the walk goes on.
TEST(FloatText, BeyondFixedPointRange) {
    LocaleEnvironment environment;
    environment.set("C", nullptr, nullptr);
    struct Case {
        const char* json;
        double held;
        std::u16string expected;
    };
    // Past the fixed-point range a value is rounded to 15 significant digits: below 1E15 it shows
    // as plain digits, so 922337203685477.625 shows 922337203685478, and from there on as
    // mantissa, E and exponent with trailing zeros dropped, as in 1E308. Ties go to the even
    // mantissa, so 1000000000000005 rounds down to 1E15 while 1000000000000015 rounds up.
    const std::vector<Case> cases = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), u"NaN (float)"},
        {"Infinity", std::numeric_limits<double>::infinity(), u"Infinity (float)"},
        {"-Infinity", -std::numeric_limits<double>::infinity(), u"-Infinity (float)"},
        {"922337203685477.625", 922337203685477.625, u"922337203685478 (float)"},
        {"-922337203685477.625", -922337203685477.625, u"-922337203685478 (float)"},
        {"950000000000000", 950000000000000.0, u"950000000000000 (float)"},
        {"999999999999999.9", 999999999999999.9, u"1E15 (float)"},
        {"1e308", 1e308, u"1E308 (float)"},
        {"9223372036854775808", 9223372036854775808.0, u"9.22337203685478E18 (float)"},
        {"-1e20", -1e20, u"-1E20 (float)"},
        {"1.7976931348623157e308", 1.7976931348623157e308, u"1.79769313486232E308 (float)"},
        {"-1.5e300", -1.5e300, u"-1.5E300 (float)"},
        {"123456789012345678", 123456789012345678.0, u"1.23456789012346E17 (float)"},
        // 1000000000000005 lies exactly halfway between two 15-digit mantissas.
        {"1000000000000005", 1000000000000005.0, u"1E15 (float)"},
        {"1000000000000015", 1000000000000015.0, u"1.00000000000002E15 (float)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatShown(c.held), c.expected) << c.json;
    }
}

TEST(FloatText, ExplicitSeparatorIsUsedWhereAFractionIsShown) {
    std::u16string out;
    NumberTextRoom<char16_t> room;
    // floatText takes the separator as an argument instead of reading the locale; it appears only
    // where a fraction or a mantissa fraction is shown, never in 1000 or 1E308.
    for (const double value : {-0.03125, 1000.0, 9223372036854775808.0, 1e308}) {
        out += floatText(room, value, u',');
        out += u' ';
    }
    EXPECT_EQ(out, u"-0,0312 1000 9,22337203685478E18 1E308 ");
}

TEST(FloatText, CommaSeparatorOfTheUsersLocale) {
    // ASSERT ends the test with a failure, rather than a skip, when the German locale is absent.
    ASSERT_TRUE(germanLocaleInstalled()) << "de_DE.UTF-8 is missing: run scripts/install-deps.sh";
    LocaleEnvironment environment;
    environment.set("de_DE.UTF-8", nullptr, nullptr);
    EXPECT_EQ(floatShown(1.5), u"1,5 (float)");
    EXPECT_EQ(floatShown(-0.0312), u"-0,0312 (float)");
    EXPECT_EQ(floatShown(123456.78901), u"123456,789 (float)");
    EXPECT_EQ(floatShown(9223372036854775808.0), u"9,22337203685478E18 (float)");
    // Only floats with a fraction take the locale's separator: 1e6 shows no separator, integers
    // have none, and the string "1.5" keeps its dot.
    EXPECT_EQ(floatShown(1e6), u"1000000 (float)");
    EXPECT_EQ(integerShown(3000000000LL), u"3000000000 (integer)");
    TValue text;
    text.StartString() = u"1.5";
    EXPECT_EQ(shownText(TJsonToken::String, text), u"1.5 (string)");
}

TEST(DecimalSeparator, TakenOnceKeepsItsFirstAnswer) {
    ASSERT_TRUE(germanLocaleInstalled()) << "de_DE.UTF-8 is missing: run scripts/install-deps.sh";
    LocaleEnvironment environment;
    environment.set("de_DE.UTF-8", nullptr, nullptr);
    DecimalSeparatorOnce separator;
    TValue value;
    value.SetDouble(1.5);
    NumberTextRoom<char16_t> room;
    // The first use reads the German locale and keeps ','; after switching to C the same separator
    // object still gives ',', so every text taken through one object uses one character.
    std::u16string out(valueText(TJsonToken::Float, value, separator, room).text);
    environment.set("C", nullptr, nullptr);
    out += u' ';
    out += valueText(TJsonToken::Float, value, separator, room).text;
    EXPECT_EQ(out, u"1,5 1,5");
}

TEST(DecimalSeparator, FollowsTheLocaleVariablesInOrder) {
    ASSERT_TRUE(germanLocaleInstalled()) << "de_DE.UTF-8 is missing: run scripts/install-deps.sh";
    LocaleEnvironment environment;
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char16_t expected;
    };
    // LC_ALL decides when set and non-empty, then LC_NUMERIC, then LANG; an empty value passes to
    // the next, but a winning variable that names an unknown locale gives '.' instead of passing
    // on, as the xx_NOWHERE case shows. The lower-case spelling utf8 is accepted, and nothing set
    // at all gives '.'.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, u'.'},
        {"de_DE.UTF-8", nullptr, nullptr, u','},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", u'.'},
        {"", "de_DE.UTF-8", nullptr, u','},
        {nullptr, "C", "de_DE.UTF-8", u'.'},
        {nullptr, "", "de_DE.UTF-8", u','},
        {nullptr, nullptr, "de_DE.UTF-8", u','},
        {nullptr, nullptr, "C.UTF-8", u'.'},
        {"xx_NOWHERE.UTF-8", "de_DE.UTF-8", nullptr, u'.'},
        {"de_DE.utf8", nullptr, nullptr, u','},
        {"POSIX", nullptr, nullptr, u'.'},
    };
    // Run twice so that each answer is also checked after a different locale was cached.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            environment.set(c.lcAll, c.lcNumeric, c.lang);
            EXPECT_EQ(decimalSeparator(), c.expected)
                << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-") << " "
                << (c.lang ? c.lang : "-");
        }
    }
}

TEST(StringText, ContentPassesThroughUnchanged) {
    // Covers empty text, control characters, a character outside the BMP, lone high and low
    // surrogates and embedded zeros; none may be escaped, replaced or cut, and each keeps
    // kIconString.
    const std::vector<std::u16string> values = {
        u"abc",
        u"",
        u"a\nb",
        u"\u00e9",
        u"\U0001F600",
        u"\uFFFD",
        std::u16string(1, char16_t{0xD83D}) + u"x",  // a lone surrogate written raw
        std::u16string(1, char16_t{0xDE00}),
        u"tab\there \\n \"quoted\"",
        std::u16string(3, u'\0'),
    };
    for (const std::u16string& v : values) {
        TValue value;
        value.StartString() = v;
        int icon = -1;
        EXPECT_EQ(shownText(TJsonToken::String, value, &icon), v + u" (string)");
        EXPECT_EQ(icon, kIconString);
    }
}

TEST(ValueText, BooleanNullAndIcons) {
    TValue value;
    int icon = -1;
    // True shows as -1 and false as 0, both with the number icon; null has no suffix and an icon
    // of its own.
    value.SetBoolean(true);
    EXPECT_EQ(shownText(TJsonToken::Boolean, value, &icon), u"-1 (bool)");
    EXPECT_EQ(icon, kIconNumber);
    value.SetBoolean(false);
    EXPECT_EQ(shownText(TJsonToken::Boolean, value, &icon), u"0 (bool)");
    value.SetEmpty();
    EXPECT_EQ(shownText(TJsonToken::Null, value, &icon), u"null");
    EXPECT_EQ(icon, kIconNull);
    value.SetDouble(1.5);
    EXPECT_EQ(shownText(TJsonToken::Float, value, &icon).substr(1), u".5 (float)");
    // Floats share kIconNumber with integers and booleans.
    EXPECT_EQ(icon, kIconNumber);
}

// The walk hands texts on without copying them: a string's text is where the value keeps
// it, a number's in the room given.
TEST(ValueText, StringsAreTheValuesOwnTextNumbersAreInTheRoom) {
    NumberTextRoom<char8_t> room;
    DecimalSeparatorOnce separator;
    TUtf8Value value;
    value.StartString() = u8"caf\u00E9";
    const std::u8string_view string = valueText(TJsonToken::String, value, separator, room).text;
    // Compares addresses, not contents: the string's text must be a view of the value's own
    // storage, not a copy.
    EXPECT_EQ(string.data(), value.AsString().data());
    EXPECT_TRUE(string == u8"caf\u00E9");
    // True when the text lies wholly inside the room's buffer, judged by address range.
    const auto inRoom = [&room](std::u8string_view text) {
        return text.data() >= room.data() && text.data() + text.size() <= room.data() + room.size();
    };
    value.SetInt64(std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(inRoom(valueText(TJsonToken::Integer, value, separator, room).text));
    // The widest texts, the 64-bit minimum and long negative fixed-point and exponent forms, must
    // still fit in the room, also through floatText with a separator that takes three UTF-8 bytes.
    for (const double d : {-922337203685477.5, -1.7976931348623157e308, -123456789012345.0}) {
        value.SetDouble(d);
        EXPECT_TRUE(inRoom(valueText(TJsonToken::Float, value, separator, room).text)) << d;
        EXPECT_TRUE(inRoom(floatText(room, d, u'\u2396'))) << d;
    }
}

// A UTF-8 walk shows the very texts of a UTF-16 walk: each value text in bytes is the
// UTF-16 text as the output writer encodes it, whatever the separator, one of several
// bytes or a lone surrogate included.
TEST(ValueText, Utf8TextsAreTheUtf16TextsEncoded) {
    // Compared as plain strings, which the test library can print.
    const auto encoded = [](std::u16string_view text) {
        std::string bytes;
        appendUtf8(bytes, text);
        return bytes;
    };
    const auto plain = [](std::u8string_view bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    const double floats[] = {1.5,
                             -0.03125,
                             1000.0,
                             123456.78901,
                             -922337203685477.5808,
                             922337203685477.6,
                             9223372036854775808.0,
                             1e308,
                             -1.5e-300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // The separators take one, two and three UTF-8 bytes, and one is a lone surrogate; for each,
    // the UTF-8 text must be exactly what appendUtf8 makes of the UTF-16 text, whatever form that
    // gives the surrogate.
    for (const char16_t separator : {u'.', u',', u'\u066B', u'\u2396', char16_t{0xD800}}) {
        for (const double d : floats) {
            NumberTextRoom<char16_t> units;
            NumberTextRoom<char8_t> bytes;
            EXPECT_EQ(plain(floatText(bytes, d, separator)),
                      encoded(floatText(units, d, separator)))
                << d << " with " << int{separator};
        }
    }
    // Sets up a UTF-16 and a UTF-8 value the same way and requires the same kind and, once
    // encoded, the same text; both calls share one separator object, so they use the same
    // separator.
    const auto sameText = [&](TJsonToken token, const auto& setUp) {
        TValue units;
        TUtf8Value bytes;
        setUp(units);
        setUp(bytes);
        NumberTextRoom<char16_t> unitRoom;
        NumberTextRoom<char8_t> byteRoom;
        DecimalSeparatorOnce separator;
        const Taken<char16_t> unitText = valueText(token, units, separator, unitRoom);
        const Taken<char8_t> byteText = valueText(token, bytes, separator, byteRoom);
        EXPECT_EQ(byteText.kind, unitText.kind);
        EXPECT_EQ(plain(byteText.text), encoded(unitText.text));
    };
    for (const std::int64_t i : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{2147483648},
                                 std::numeric_limits<std::int64_t>::min()}) {
        sameText(TJsonToken::Integer, [i](auto& value) { value.SetInt64(i); });
    }
    sameText(TJsonToken::Float, [](auto& value) { value.SetDouble(-2.5); });
    sameText(TJsonToken::Boolean, [](auto& value) { value.SetBoolean(true); });
    sameText(TJsonToken::Boolean, [](auto& value) { value.SetBoolean(false); });
    sameText(TJsonToken::Null, [](auto& value) { value.SetEmpty(); });
    TUtf8Value string;
    // The string is checked against its UTF-8 bytes written out: ó takes two bytes and U+1F600
    // four.
    string.StartString() = u8"Krak\u00F3w \U0001F600";
    NumberTextRoom<char8_t> room;
    DecimalSeparatorOnce separator;
    const Taken<char8_t> stringText = valueText(TJsonToken::String, string, separator, room);
    EXPECT_EQ(stringText.kind, ValueKind::String);
    EXPECT_EQ(plain(stringText.text), "Krak\xC3\xB3w \xF0\x9F\x98\x80");
}

TEST(ValueText, TokensWithoutValueTextAreRejected) {
    TValue value;
    NumberTextRoom<char16_t> room;
    DecimalSeparatorOnce separator;
    // Undefined and structural tokens carry no scalar, so withValueText must throw Exception for
    // them instead of giving a text.
    for (TJsonToken token : {TJsonToken::Undefined, TJsonToken::StartObject,
                             TJsonToken::PropertyName, TJsonToken::EndArray}) {
        EXPECT_THROW(valueText(token, value, separator, room), Exception);
    }
}

TEST(Currency, ExactProductRoundedTiesToEven) {
    struct Case {
        double value;
        std::int64_t expected;
    };
    // The product with 10000 is taken exactly and ties go to even: 0.03125 gives 312.5 and so 312,
    // 0.09375 gives 937.5 and so 938. 2.00005 is held just below its text, so it gives 20000, and
    // the tiniest values give 0.
    const std::vector<Case> cases = {
        {0.0, 0},
        {-0.0, 0},
        {0.03125, 312},
        {0.09375, 938},
        {-0.03125, -312},
        {2.00005, 20000},
        {0.0001, 1},
        {0.00005, 1},
        {0.00004, 0},
        {5e-324, 0},
        {1.0, 10000},
        {922337203685477.5, 9223372036854775000LL},
        {-922337203685477.5, -9223372036854775000LL},
        {1e14, 1000000000000000000LL},
        {-123.45678, -1234568},
        // Ties are the odd multiples of 1/32; here with one bit of the product shifted out.
        {140737488355328.03125, 1407374883553280312LL},
        {140737488355328.09375, 1407374883553280938LL},
        {-140737488355328.09375, -1407374883553280938LL},
        // None shifted out, and the product doubled, close to the limit of the range.
        {281474976710656.0625, 2814749767106560625LL},
        {562949953421312.125, 5629499534213121250LL},
        {-922337203685477.25, -9223372036854772500LL},
        // The smallest normal value, and values round one half of a ten-thousandth.
        {2.2250738585072014e-308, 0},
        {0.000030517578125, 0},
        {0.00006103515625, 1},
        {-0.00006103515625, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doubleToCurrency(c.value), c.expected) << c.value;
    }
    TValue value;
    // AsCurrency on a value must round the same way: 3.14159 gives 31415.9 and so 31416.
    value.SetDouble(3.14159);
    EXPECT_EQ(value.AsCurrency(), 31416);
}

TEST(Currency, ValuesOutsideTheRangeRaiseInvalidOp) {
    for (double d :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 922337203685477.625, -922337203685477.625,
          9223372036854775808.0, 1e308, -1e20}) {
        // Each value must throw EInvalidOp with this exact message; one that converts is reported
        // with ADD_FAILURE, which lets the loop go on to the next value.
        try {
            doubleToCurrency(d);
            ADD_FAILURE() << d << " converted";
        } catch (const EInvalidOp& error) {
            EXPECT_STREQ(error.what(), "Invalid floating point operation");
        }
    }
    TValue value;
    value.SetDouble(1e20);
    EXPECT_THROW(value.AsCurrency(), EInvalidOp);
}

TEST(Currency, TextOfTheWholeRange) {
    struct Case {
        std::int64_t value;
        std::u16string_view separator;
        std::u16string expected;
    };
    // The value divided by 10000 comes before the separator and the remainder follows as up to
    // four digits with trailing zeros dropped: 12340 gives 1 and 2340, shown as 1.234, and 1010
    // gives 0.101. A zero remainder drops the separator too, so 10000 shows 1. The separator is a
    // string, so it need not be '.'.
    const std::vector<Case> cases = {
        {0, u".", u"0"},
        {1, u".", u"0.0001"},
        {-1, u".", u"-0.0001"},
        {10, u".", u"0.001"},
        {100, u".", u"0.01"},
        {1000, u".", u"0.1"},
        {1010, u".", u"0.101"},
        {9999, u".", u"0.9999"},
        {10000, u".", u"1"},
        {12340, u".", u"1.234"},
        {-10500, u".", u"-1.05"},
        {1000000, u".", u"100"},
        {-2000001, u"\u066B", u"-200\u066B0001"},
        {std::numeric_limits<std::int64_t>::max(), u".", u"922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), u".", u"-922337203685477.5808"},
    };
    for (const Case& c : cases) {
        // The function receives the buffer's end; 32 units hold the longest text, the 21
        // characters of the 64-bit minimum with its sign and separator.
        char16_t out[32];
        EXPECT_EQ(writeCurrencyText(out + 32, c.value, c.separator), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace tarvo
