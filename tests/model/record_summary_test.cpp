// The summary of records: which steps are records, the member paths made of them, and each
// column's figures, over small documents read in UTF-16 and in UTF-8; the distinct estimate
// and the most common values beyond what is counted exactly.
#include "model/record_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "convert/token_walk.h"
#include "model/distinct_sketch.h"
#include "model/record_summary_sink.h"
#include "model/value_hash.h"
#include "platform/exception.h"
#include "platform/json/json_reader.h"
#include "platform/text/string_reader.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Copies the UTF-8 code units byte for byte into a plain string, so rows and values compare
// directly with ordinary string literals in the expectations.
std::string bytes(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// A row as "path | present | kinds | nulls | min | max | distinct | top".
std::string rowText(const MemberSummary& member) {
    std::string line = bytes(member.path) + " | " + std::to_string(member.present) + " |";
    for (const auto& [kind, count] : member.kinds) {
        line += " " + bytes(memberKindName<char8_t>(kind)) + ":" + std::to_string(count);
    }
    line += " | " + std::to_string(member.nulls) + " | ";
    // A member with any number shows its least and greatest number texts, and only otherwise its
    // shortest and longest string lengths; for the member holding "long text", 7, false, true and
    // true, the columns read 7 | 7, not the string's length.
    if (!member.minNumber.empty()) {
        line += bytes(member.minNumber) + " | " + bytes(member.maxNumber);
    } else if (member.hasStrings) {
        line +=
            std::to_string(member.shortestString) + " | " + std::to_string(member.longestString);
    } else {
        line += "- | -";
    }
    // A leading "~" marks a distinct count taken from the estimate rather than counted exactly.
    line += " | " + std::string(member.distinctEstimated ? "~" : "") +
            std::to_string(member.distinct) + " |";
    // The most common values in the summary's order, each followed by "..." when its kept text was
    // cut short.
    for (const ValueTally::Count& value : member.top) {
        line +=
            " " + bytes(value.text) + (value.cut ? "..." : "") + ":" + std::to_string(value.count);
    }
    return line;
}

// The record count together with one row per member, in the order the summary numbers its members.
struct Summarised {
    std::uint64_t records = 0;
    std::vector<std::string> rows;
};

// Members are read by index from 0 up to members(), so the rows come out in the order each member
// path was first met.
Summarised rowsOf(const RecordSummary& summary) {
    Summarised result{summary.records(), {}};
    for (std::size_t row = 0; row < summary.members(); ++row) {
        result.rows.push_back(rowText(summary.summary(row)));
    }
    return result;
}

// Builds the same pipeline for either code unit: the string reader feeds the JSON reader in the
// given form, walkTokens drives the sink, and the sink adds into the summary bound to it, which is
// read only once the walk has returned.
template <typename Unit>
Summarised summarise(std::basic_string<Unit> text, std::basic_string_view<Unit> arrayPath,
                     TextForm form) {
    RecordSummary summary;
    RecordSummarySink<Unit> sink(summary, arrayPath);
    BasicStringReader<Unit> input(std::move(text));
    BasicJsonTextReader<Unit> reader(input, form);
    walkTokens(reader, sink);
    return rowsOf(summary);
}

// Converts a case's UTF-16 text to UTF-8 so that the narrow reader runs on the same document and
// must produce the same rows, string lengths included.
std::u8string utf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return {reinterpret_cast<const char8_t*>(out.data()), out.size()};
}

// Float texts take the user's decimal separator: the tests read them in the C locale.
class RecordSummaryTest : public ::testing::Test {
protected:
    // Keeps any LC_ALL already set so that TearDown can restore it exactly, or remove it again
    // when it was absent.
    void SetUp() override {
        if (const char* value = std::getenv("LC_ALL")) {
            saved_ = value;
        }
        // The third argument set to 1 overwrites a value already present.
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }

private:
    std::optional<std::string> saved_;
};

// An empty arrayPath takes the array at the root; records is the count of elements summarised, and
// each row is written as rowText writes it.
struct Case {
    const char* name;
    std::u16string text;
    std::u16string arrayPath;
    TextForm form;
    std::uint64_t records;
    std::vector<std::string> rows;
};

TEST_F(RecordSummaryTest, SummarisesEachMemberOfTheRecords) {
    const TextForm document = TextForm::Document;
    // Present counts the records a path appears in, while kinds count its values: "f[].k" appears
    // in 1 record with 2 integers. "Straße 😀" measures 8 characters, although its emoji is 2
    // UTF-16 units and 4 UTF-8 bytes. true is tallied as "-1" and false as "0". An empty array
    // adds no element rows, and with "[1].items" in JSON Lines form the array is taken from the
    // second line.
    const Case cases[] = {
        {"missing members, mixed kinds and nulls",
         uR"([{"a": 1, "b": "x"}, {"a": "y"}, {"a": null, "c": true}, {"b": "x"}])",
         u"",
         document,
         4,
         {"a | 3 | integer:1 string:1 null:1 | 1 | 1 | 1 | 2 | 1:1 y:1",
          "b | 2 | string:2 | 0 | 1 | 1 | 1 | x:2", "c | 1 | bool:1 | 0 | - | - | 1 | -1:1"}},
        {"numbers by value, integers exactly, floats as shown",
         uR"([{"n": 5}, {"n": -2.5}, {"n": 9007199254740993}, {"n": 9007199254740992},
             {"n": 0.00001}, {"n": -3}])",
         u"",
         document,
         6,
         {"n | 6 | integer:4 float:2 | 0 | -3 | 9007199254740993 | 6 | 5:1 -2.5:1 "
          "9007199254740993:1 9007199254740992:1 0:1"}},
        {"strings by their length in characters",
         u"[{\"s\": \"abc\"}, {\"s\": \"\"}, {\"s\": \"Stra\u00DFe \U0001F600\"}, {\"s\": "
         u"\"abc\"}]",
         u"",
         document,
         4,
         {"s | 4 | string:4 | 0 | 0 | 8 | 3 | abc:2 :1 Stra\xC3\x9F"
          "e \xF0\x9F\x98\x80:1"}},
        {"numbers before string lengths, booleans in neither",
         uR"([{"m": "long text"}, {"m": 7}, {"m": false}, {"m": true}, {"m": true}])",
         u"",
         document,
         5,
         {"m | 5 | bool:3 string:1 integer:1 | 0 | 7 | 7 | 4 | -1:2 long text:1 7:1 0:1"}},
        {"an array member and its elements; an empty array is not seen",
         uR"([{"tags": ["a", "b"]}, {"tags": []}, {"tags": ["a"]}, {"tags": [["x"], []]}])",
         u"",
         document,
         4,
         {"tags | 3 | array:3 | 0 | - | - | 0 |",
          "tags[] | 3 | string:3 array:1 | 0 | 1 | 1 | 2 | a:2 b:1",
          "tags[][] | 1 | string:1 | 0 | 1 | 1 | 1 | x:1"}},
        {"nested objects and objects in arrays",
         uR"([{"user": {"name": "x", "geo": {"lat": 1}}, "f": [{"k": 1}, {"k": 2, "j": null}]},
             {"user": {"name": "y"}, "f": 3}])",
         u"",
         document,
         2,
         {"user | 2 | object:2 | 0 | - | - | 0 |",
          "user.name | 2 | string:2 | 0 | 1 | 1 | 2 | x:1 y:1",
          "user.geo | 1 | object:1 | 0 | - | - | 0 |",
          "user.geo.lat | 1 | integer:1 | 0 | 1 | 1 | 1 | 1:1",
          "f | 2 | array:1 integer:1 | 0 | 3 | 3 | 1 | 3:1", "f[] | 1 | object:2 | 0 | - | - | 0 |",
          "f[].k | 1 | integer:2 | 0 | 1 | 2 | 2 | 1:1 2:1",
          "f[].j | 1 | null:1 | 1 | - | - | 0 |"}},
        {"the array at a path inside the document",
         uR"({"type": "x", "features": [{"a": 1}, {"a": 2, "b": "x"}], "other": [{"a": 9}]})",
         u"features",
         document,
         2,
         {"a | 2 | integer:2 | 0 | 1 | 2 | 2 | 1:1 2:1", "b | 1 | string:1 | 0 | 1 | 1 | 1 | x:1"}},
        {"a path through objects and arrays",
         uR"({"data": {"items": [{"a": [1, {"b": 2}]}, {"a": 3}]}, "items": [{"z": 0}]})",
         u"data.items",
         document,
         2,
         {"a | 2 | array:1 integer:1 | 0 | 3 | 3 | 1 | 3:1",
          "a[] | 1 | integer:1 object:1 | 0 | 1 | 1 | 1 | 1:1",
          "a[].b | 1 | integer:1 | 0 | 2 | 2 | 1 | 2:1"}},
        {"values of an array whose object's earlier members went deeper",
         uR"({"o": {"p": {"q": {"r": 1}}, "a": [1, 2]}})",
         u"o.a",
         document,
         2,
         {" | 2 | integer:2 | 0 | 1 | 2 | 2 | 1:1 2:1"}},
        {"an array inside a record at the same path's start is the record's",
         uR"({"a": [{"a": [{"x": 1}]}]})",
         u"a",
         document,
         1,
         {"a | 1 | array:1 | 0 | - | - | 0 |", "a[] | 1 | object:1 | 0 | - | - | 0 |",
          "a[].x | 1 | integer:1 | 0 | 1 | 1 | 1 | 1:1"}},
        {"records that are values or arrays: the record itself has the empty path",
         uR"([1, "x", 2, [3, 4], {"k": 1}, [[5]]])",
         u"",
         document,
         6,
         {" | 5 | integer:2 array:2 string:1 | 0 | 1 | 2 | 3 | 1:1 x:1 2:1",
          "[] | 2 | integer:2 array:1 | 0 | 3 | 4 | 2 | 3:1 4:1",
          "k | 1 | integer:1 | 0 | 1 | 1 | 1 | 1:1", "[][] | 1 | integer:1 | 0 | 5 | 5 | 1 | 5:1"}},
        {"JSON Lines records",
         u"{\"a\": 1}\n\n{\"a\": 2, \"b\": [true]}\n7\n",
         u"",
         TextForm::Records,
         3,
         {"a | 2 | integer:2 | 0 | 1 | 2 | 2 | 1:1 2:1", "b | 1 | array:1 | 0 | - | - | 0 |",
          "b[] | 1 | bool:1 | 0 | - | - | 1 | -1:1", " | 1 | integer:1 | 0 | 7 | 7 | 1 | 7:1"}},
        {"an array in one JSON Lines record",
         u"{\"a\": 1}\n{\"items\": [{\"q\": 1}, {\"q\": 1}]}\n",
         u"[1].items",
         TextForm::Records,
         2,
         {"q | 2 | integer:2 | 0 | 1 | 1 | 1 | 1:2"}},
        {"the most common values, ties in the order first met",
         uR"(["b", "a", "c", "a", "b", "d", "e", "f", "f", "f"])",
         u"",
         document,
         10,
         {" | 10 | string:10 | 0 | 1 | 1 | 6 | f:3 b:2 a:2 c:1 d:1"}},
        {"kinds in the order first met among equals",
         uR"([{"m": {"x": 1}}, {"m": 5}, {"m": null}, {"m": 6}])",
         u"",
         document,
         4,
         {"m | 4 | integer:2 object:1 null:1 | 1 | 5 | 6 | 2 | 5:1 6:1",
          "m.x | 1 | integer:1 | 0 | 1 | 1 | 1 | 1:1"}},
        {"no array at the root", uR"({"a": [{"b": 1}]})", u"", document, 0, {}},
        {"no array at the path", uR"({"a": [{"b": 1}]})", u"b", document, 0, {}},
        {"the path of an object", uR"({"a": {"b": 1}})", u"a", document, 0, {}},
        {"the path of a value", uR"({"a": 1})", u"a", document, 0, {}},
        {"an empty array", uR"({"a": []})", u"a", document, 0, {}},
        {"a longer path's array is not the path's",
         uR"({"ab": [1], "a": {"b": [1]}})",
         u"a",
         document,
         0,
         {}},
    };
    // Each case runs twice, once on UTF-16 input and once on UTF-8 input, against the same
    // expected count and rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Summarised wide = summarise<char16_t>(c.text, c.arrayPath, c.form);
        EXPECT_EQ(wide.records, c.records);
        EXPECT_EQ(wide.rows, c.rows);
        const Summarised narrow = summarise<char8_t>(utf8(c.text), utf8(c.arrayPath), c.form);
        EXPECT_EQ(narrow.records, c.records);
        EXPECT_EQ(narrow.rows, c.rows);
    }
}

// Record i holds v as the text of i % distinct and n as i % 7; with 20,000 records and 10,000
// distinct values, each value of v occurs exactly twice.
std::u16string manyRecords(std::size_t count, std::size_t distinct) {
    std::u16string text = u"[";
    for (std::size_t i = 0; i < count; ++i) {
        std::string record = (i > 0 ? ",{\"v\":\"" : "{\"v\":\"") + std::to_string(i % distinct) +
                             "\",\"n\":" + std::to_string(i % 7) + "}";
        text.append(record.begin(), record.end());
    }
    return text + u"]";
}

// 10,000 distinct values stay exact while 10,001 switch to the estimate, which must then exceed
// kExactValues and lie within 3% of the true count.
TEST_F(RecordSummaryTest, CountsDistinctValuesExactlyUpToTheLimitThenEstimates) {
    struct Count {
        std::size_t records;
        std::size_t distinct;
        bool estimated;
    };
    const Count counts[] = {{20'000, 10'000, false},
                            {10'001, 10'001, true},
                            {60'000, 50'000, true},
                            {300'000, 300'000, true}};
    for (const Count& c : counts) {
        SCOPED_TRACE(c.distinct);
        RecordSummary summary;
        RecordSummarySink<char16_t> sink(summary, u"");
        TStringReader input(manyRecords(c.records, c.distinct));
        TJsonTextReader reader(input);
        walkTokens(reader, sink);
        ASSERT_EQ(summary.records(), c.records);
        const MemberSummary v = summary.summary(0);
        EXPECT_EQ(v.distinctEstimated, c.estimated);
        if (c.estimated) {
            EXPECT_GT(v.distinct, ValueTally::kExactValues);
            EXPECT_NEAR(static_cast<double>(v.distinct), static_cast<double>(c.distinct),
                        0.03 * static_cast<double>(c.distinct));
        } else {
            EXPECT_EQ(v.distinct, c.distinct);
        }
        // Member 1 is n, the second path met in each record; its 7 values stay well under the
        // limit and remain exact.
        const MemberSummary n = summary.summary(1);
        EXPECT_EQ(n.distinct, 7u);
        EXPECT_FALSE(n.distinctEstimated);
    }
}

// After 30,000 distinct values the exact tally is full. Values already tallied go on counting, so
// "early" and "0" each reach 2. "late" comes after the limit and is never tallied, although its 3
// occurrences would otherwise put it first.
TEST_F(RecordSummaryTest, KeepsCountingTheValuesMetBeforeTheLimit) {
    RecordSummary summary;
    // Each value is its own record, and member() returns the same index for "v" on every call.
    const auto add = [&summary](std::u8string_view text) {
        summary.startRecord();
        summary.addValue(summary.member(u8"v"), ValueKind::String, text);
    };
    add(u8"early");
    for (int i = 0; i < 30'000; ++i) {
        const std::string text = std::to_string(i);
        add(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
    }
    // Met only once the limit is reached, so never counted.
    for (int i = 0; i < 3; ++i) {
        add(u8"late");
    }
    add(u8"early");
    add(u8"0");
    const MemberSummary v = summary.summary(0);
    EXPECT_TRUE(v.distinctEstimated);
    ASSERT_EQ(v.top.size(), RecordSummary::kTopValues);
    EXPECT_EQ(bytes(v.top[0].text), "early");
    EXPECT_EQ(v.top[0].count, 2u);
    EXPECT_EQ(bytes(v.top[1].text), "0");
    EXPECT_EQ(v.top[1].count, 2u);
    // Among the values counted once, "1" comes first because it was met first after "early" and
    // "0".
    EXPECT_EQ(bytes(v.top[2].text), "1");
}

// Once kMaxMembers paths are taken, a lookup of a known path still returns its index, but any new
// path throws.
TEST_F(RecordSummaryTest, RefusesMoreMembersThanItKeeps) {
    RecordSummary summary;
    summary.startRecord();
    for (std::size_t i = 0; i < RecordSummary::kMaxMembers; ++i) {
        const std::string path = "m" + std::to_string(i);
        summary.member(
            std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    }
    EXPECT_EQ(summary.member(u8"m0"), 0u);
    EXPECT_THROW(summary.member(u8"one more"), Exception);

    RecordSummary deep;
    deep.startRecord();
    // A path just over half of kMaxPathBytes is accepted, but a member below it, with ".b"
    // appended, is refused.
    const std::u8string longPath(RecordSummary::kMaxPathBytes / 2 + 1, u8'a');
    deep.member(longPath);
    EXPECT_THROW(deep.member(longPath + u8".b"), Exception);
}

// Float texts are compared by value whatever their decimal separator, a comma or U+066B, and keep
// their text as written. -Infinity is the least value, NaN falls in neither column, and a lone NaN
// leaves both columns empty.
TEST_F(RecordSummaryTest, ComparesFloatTextsWithAnySeparator) {
    struct Case {
        std::vector<std::u8string> texts;
        std::string min;
        std::string max;
    };
    const Case cases[] = {
        {{u8"2,5", u8"-0,25", u8"10", u8"2,4999"}, "-0,25", "10"},
        {{u8"1\u066B5", u8"1\u066B25"},
         "1\xD9\xAB"
         "25",
         "1\xD9\xAB"
         "5"},
        {{u8"1E+308", u8"-Infinity", u8"NaN", u8"123456789012345"}, "-Infinity", "1E+308"},
        {{u8"NaN"}, "", ""},
    };
    for (const Case& c : cases) {
        RecordSummary summary;
        for (const std::u8string& text : c.texts) {
            summary.startRecord();
            summary.addValue(summary.member(u8"f"), ValueKind::Float, text);
        }
        const MemberSummary f = summary.summary(0);
        EXPECT_EQ(bytes(f.minNumber), c.min);
        EXPECT_EQ(bytes(f.maxNumber), c.max);
    }
}

TEST_F(RecordSummaryTest, CutsLongValuesAtACharacter) {
    RecordSummary summary;
    // The 2-byte é would straddle the kKeptBytes limit, so the cut drops it whole and keeps only
    // the kKeptBytes - 1 letters.
    std::u8string text(ValueTally::kKeptBytes - 1, u8'a');
    text += u8"\u00E9 and more";
    summary.startRecord();
    summary.addValue(summary.member(u8"s"), ValueKind::String, text);
    const MemberSummary s = summary.summary(0);
    ASSERT_EQ(s.top.size(), 1u);
    EXPECT_TRUE(s.top[0].cut);
    EXPECT_EQ(bytes(s.top[0].text), std::string(ValueTally::kKeptBytes - 1, 'a'));
    // The longest length still counts every character of the full value: kKeptBytes - 1 letters,
    // plus é, plus the 9 characters of " and more", gives kKeptBytes + 9.
    EXPECT_EQ(s.longestString, ValueTally::kKeptBytes + 9);
}

TEST(DistinctSketchTest, EstimatesWithinAFewPercentAtEachScale) {
    for (const std::uint64_t count :
         {1ULL, 100ULL, 5'000ULL, 40'000ULL, 200'000ULL, 2'000'000ULL}) {
        SCOPED_TRACE(count);
        DistinctSketch sketch;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::string text = "value " + std::to_string(i);
            const std::uint64_t hash = valueHash(
                std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()), 2);
            // Each hash is added twice, so repeated values must not raise the estimate.
            sketch.add(hash);
            sketch.add(hash);
        }
        // The extra 0.5 of tolerance lets a count of 1 pass when the estimate is near but not
        // exactly 1.
        EXPECT_NEAR(sketch.estimate(), static_cast<double>(count),
                    0.03 * static_cast<double>(count) + 0.5);
    }
}

}  // namespace
}  // namespace tarvo
