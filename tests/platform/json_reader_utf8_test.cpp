// The JSON reader over UTF-8 bytes must read exactly what it reads over the same text in
// UTF-16: the same tokens, values and paths, and the same errors at the same lines and
// positions, however the text is cut into blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_number.h"
#include "platform/json/json_reader.h"
#include "platform/text/text_decoder.h"
#include "platform/text/utf8.h"
#include "tests/support/chunked_text_reader.h"
#include "tests/support/utf8_text.h"

namespace tarvo {
namespace {

using testing::ChunkedReader;
using testing::Utf8;

std::u8string Bytes(std::u16string_view text) {
    const std::string bytes = Utf8(text);
    return std::u8string(bytes.begin(), bytes.end());
}

template <typename Unit>
std::string Describe(const BasicJsonReader<Unit>& reader) {
    const BasicValue<Unit>& v = reader.Value();
    std::string s = std::to_string(static_cast<int>(reader.TokenType())) + ":";
    switch (v.kind()) {
        case BasicValue<Unit>::Kind::String:
            s += "S(" + Utf8(v.AsString()) + ")";
            break;
        case BasicValue<Unit>::Kind::Int32:
        case BasicValue<Unit>::Kind::Int64:
            s += "I(" + std::to_string(v.AsInt64()) + ")";
            break;
        case BasicValue<Unit>::Kind::Double: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "F(%.17g)", v.AsDouble());
            s += buffer;
            break;
        }
        case BasicValue<Unit>::Kind::Boolean:
            s += v.AsBoolean() ? "true" : "false";
            break;
        case BasicValue<Unit>::Kind::Empty:
            break;
    }
    if (!reader.Written().empty()) {
        s += "W(" + Utf8(reader.Written()) + ")";
    }
    // Deeply nested documents have paths of megabytes at every token: a long one is only
    // shown to be long.
    const auto path = reader.Path();
    return s + "@" + (path.size() <= 256 ? Utf8(path) : "long") + "#" +
           std::to_string(reader.Depth());
}

// Every token, then how the reading ended: its error's message, line and position.
template <typename Unit>
std::string Trace(std::basic_string_view<Unit> text, std::size_t step,
                  TextForm form = TextForm::Document) {
    ChunkedReader<Unit> input(text, step);
    BasicJsonTextReader<Unit> reader(input, form);
    std::string out;
    try {
        while (reader.Read()) {
            out += Describe(reader) + "\n";
        }
        out += "end";
        for (const RecordFailure& f : reader.Failures().detailed()) {
            out += " | " + std::to_string(f.record) + " " + std::to_string(f.line) + ":" +
                   std::to_string(f.position) + " " + f.message;
        }
    } catch (const EJsonReaderException& e) {
        out += std::string("! ") + e.what() + " | " + Utf8(e.Path()) + " " +
               std::to_string(e.Line()) + ":" + std::to_string(e.Position());
    }
    return out;
}

void ExpectSameReading(std::u16string_view text, std::size_t step) {
    const std::u8string bytes = Bytes(text);
    EXPECT_EQ(Trace<char8_t>(bytes, step), Trace<char16_t>(text, step))
        << "input: " << Utf8(text) << "\nblock: " << step;
}

// Each case puts a character beyond ASCII where the reader looks at characters one by
// one: white space, names, the places an error names the character it found, and the
// position an error gives on a line holding such characters before it.
TEST(JsonReaderUtf8, ReadsAsUtf16Does) {
    const char16_t* const cases[] = {
        // White space beyond ASCII, and characters that are not white space.
        u"\u00A0{\u2028\"a\"\u3000:\u0085[1,\u2029 2]\u202F}\u205F",
        u"[1\u00A0,\u1680 2]",
        u"[1\u00A9]",
        // Unquoted names and constructors of letters beyond ASCII.
        u"{\u00E9t\u00E9: 1, \u65E5\u672C\u8A9E:2, $_x9: 3}",
        u"{na\u00EFve\u00A0: 1}",
        u"{\U0001D400: 1}",
        u"{a\U0001D400: 1}",
        u"{a\u00A9: 1}",
        u"[new \u00C9t\u00E9(1, \"x\")]",
        u"[new \U0001F600(1)]",
        u"[ne\u00E9]",
        u"[new\u00A0D\u00E9(1)]",
        u"[new\u00E9]",
        // A character found where another was expected.
        u"[\u00E9]",
        u"[\U0001F600]",
        u"{\"a\":1}\u00E9",
        u"{\"a\" \u00E9}",
        u"{\"a\" \U0001F600}",
        u"{\u00A9: 1}",
        u"[1 \u00E9]",
        u"[1\u00E9]",
        u"[1.5\U0001F600]",
        u"[true\u00E9]",
        u"[null\u2028]",
        u"[/\u00E9]",
        u"[\"a\\\u00E9\"]",
        u"[\"a\\\U0001F600\"]",
        u"[\"\\u12\u00E94\"]",
        // Strings: characters of every length, and escapes, paired and lone.
        u"{\"\u00E9\u65E5\U0001F600\": \"x\u00E9\u65E5\U0001F600y\"}",
        u"[\"\\uD83D\\uDE00\", \"\\uD83D\", \"\\uDE00\", \"\\uD83Dx\", \"\\uD83D\\u0041\"]",
        u"[\"\\u00e9\\u65E5\\u0000\\/\\b\\f\\n\\r\\t\\\"\\'\"]",
        u"['\u00E9\"', \"\\uD83D\U0001F600\"]",
        u"{\"\\uD83D\\uDE00\": {\"\u00E9\": [1, {\"x\": \u00E9}]}}",
        // Positions count UTF-16 units on the line, whatever came before it.
        u"[\"\u00E9\u65E5\U0001F600\", x]",
        u"[\"\U0001F600\U0001F600\",\n\"\u00E9\",\r\n\u00E9]",
        u"[\"\u00E9\"\r\u3000 x]",
        u"/* \u00E9\u65E5 */ [1, // \U0001F600\n 2, x]",
        u"[\"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\", 1, "
        u"2, "
        u"\"\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\u65E5\", "
        u"\"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\", 3",
        u"[\"\u00E9\u65E5\U0001F600\"",
        u"[\"\u00E9\u65E5\U0001F600",
        u"/* \u00E9",
        // Numbers read the general way.
        u"[1.5e10, -0x1F, 12345678901234567890, 1e999, 0.1234567890123456789]",
        u"[1.2.3\u00E9]",
        u"[-Infinity, NaN, Infinity, undefined, -\u00E9]",
    };
    for (const char16_t* text : cases) {
        for (std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                 std::size_t{17}, std::size_t{1} << 20}) {
            ExpectSameReading(text, step);
        }
    }
}

// Lines and columns are counted over released text in blocks of sixteen bytes: every
// break, CR LF pair and character beyond ASCII crosses every place in such a block.
TEST(JsonReaderUtf8, PositionsCountedWhereverCharactersFall) {
    for (std::size_t pad = 0; pad < 20; ++pad) {
        std::u16string text = u"[" + std::u16string(pad, u'\u00E9') + u"1,\r\n\"\U0001F600\",\n";
        for (int i = 0; i < 12; ++i) {
            text += u"\"\u65E5\u00E9\U0001F600abc\", ";
        }
        text += u"\r\u3000 2,\t\u00E9\U0001F600 x]";
        for (std::size_t step = 1; step <= 40; ++step) {
            ExpectSameReading(text, step);
        }
    }
}

// The value of `number` as the reader reads it from "[number]", in both forms, whole and
// a few units at a time, against the general number reading.
void ExpectNumberRead(const std::string& number) {
    const TJsonNumber expected =
        ClassifyJsonNumber(std::u16string_view(std::u16string(number.begin(), number.end())));
    ASSERT_NE(expected.kind, TJsonNumber::Kind::Invalid) << number;
    const std::string text = "[" + number + "]";
    const std::u8string bytes(text.begin(), text.end());
    for (const std::size_t step : {std::size_t{1} << 20, std::size_t{3}}) {
        ChunkedReader<char8_t> input(bytes, step);
        TUtf8JsonTextReader reader(input);
        ASSERT_TRUE(reader.Read());
        ASSERT_TRUE(reader.Read()) << number;
        if (expected.kind == TJsonNumber::Kind::Double) {
            ASSERT_EQ(reader.TokenType(), TJsonToken::Float) << number;
            EXPECT_EQ(reader.Value().AsDouble(), expected.real) << number;
        } else {
            ASSERT_EQ(reader.TokenType(), TJsonToken::Integer) << number;
            EXPECT_EQ(reader.Value().AsInt64(), expected.integer) << number;
            EXPECT_EQ(reader.Value().kind() == TUtf8Value::Kind::Int32,
                      expected.kind == TJsonNumber::Kind::Int32)
                << number;
        }
    }
    ExpectSameReading(std::u16string(text.begin(), text.end()), 1);
}

// Short numbers are read on the spot, others the general way: numbers of every length,
// around the edges of 32 and 64 bits and of exact decimals, read as the general way reads
// them.
TEST(JsonReaderUtf8, RecordsReadAlike) {
    const std::u16string text =
        u"{\"\u00e9\":1}\n\u00a0\u00e9\n[\"\u20ac\", tru]\r\n\"\U0001F600\" "
        u"x\n\u2028\n{\"a\":\"\u00e9";
    for (std::size_t step = 1; step <= 31; ++step) {
        EXPECT_EQ(Trace<char8_t>(Bytes(text), step, TextForm::Records),
                  Trace<char16_t>(text, step, TextForm::Records))
            << "block " << step;
    }
}

TEST(JsonReaderUtf8, NumbersOfEveryLength) {
    const std::string digits = "12345678901234567890123";
    for (std::size_t n = 1; n <= digits.size(); ++n) {
        const std::string run = digits.substr(0, n);
        for (const std::string& number :
             {run, "-" + run, std::string(n, '9'), "-" + std::string(n, '9'), "0." + run,
              run + ".5", "-" + run.substr(0, (n + 1) / 2) + "." + run.substr((n + 1) / 2),
              std::string(n, '0') + "7", run + "e2"}) {
            ExpectNumberRead(number);
        }
    }
    for (const char* number :
         {"2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807",
          "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
          "18446744073709551615", "18446744073709551616", "9007199254740993.5",
          "0.9007199254740993", "12345678:", "1234567/"}) {
        const std::string text = number;
        if (text.back() == ':' || text.back() == '/') {
            // A run of digits cut by a character that is next to the digits in ASCII.
            ExpectSameReading(std::u16string(text.begin(), text.end()), 1 << 20);
        } else {
            ExpectNumberRead(text);
        }
    }
}

// Random texts of pieces that matter to the reader, read whole and in random blocks.
TEST(JsonReaderUtf8, RandomTextsReadAlike) {
    const std::u16string_view pieces[] = {
        u"{",    u"}",          u"[",      u"]",          u",",      u":",        u" ",
        u"\n",   u"\r",         u"\r\n",   u"\t",         u"\u00A0", u"\u2028",   u"\u3000",
        u"\"",   u"'",          u"\\",     u"\\u",        u"D83D",   u"DE00",     u"00E9",
        u"a",    u"\u00E9",     u"\u65E5", u"\U0001F600", u"x1",     u"$",        u"_",
        u"1",    u"-",          u".",      u"e",          u"5",      u"0x",       u"true",
        u"null", u"NaN",        u"new",    u"(",          u")",      u"/*",       u"*/",
        u"//",   u"\"\u00E9\"", u"\"k\":", u"undefined",  u"\\n",    u"Infinity",
    };
    std::mt19937 random(20261215);
    for (int round = 0; round < 4000; ++round) {
        std::u16string text;
        const std::size_t count = 1 + random() % 40;
        for (std::size_t i = 0; i < count; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        ExpectSameReading(text, std::size_t{1} << 20);
        ExpectSameReading(text, 1 + random() % 9);
    }
}

// Every document of the public JSONTestSuite that is valid UTF-8 reads alike.
TEST(JsonReaderUtf8, SuiteDocumentsReadAlike) {
    const std::filesystem::path dir = std::filesystem::path(TARVO_TESTDATA_DIR) / "JSONTestSuite";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no test data at " << dir;
    std::size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream stream;
        stream << file.rdbuf();
        const std::string bytes = stream.str();
        std::u16string text;
        try {
            TextDecoder::utf8From(0).decode(bytes, text);
        } catch (const Exception&) {
            continue;
        }
        ++read;
        for (std::size_t step : {std::size_t{1}, std::size_t{4}, std::size_t{1} << 20}) {
            ExpectSameReading(text, step);
        }
    }
    EXPECT_GT(read, 250u);
}

}  // namespace
}  // namespace tarvo
