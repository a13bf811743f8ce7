// Where the summary of records finds the records of a stored document, and the stored nodes
// replayed as the walk's steps: over a store, the summary gives every figure the walk of
// the text gives, in UTF-8 and in UTF-16, from a subtree or the whole store, whichever size
// the pieces replayed.
#include "model/record_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "convert/token_walk.h"
#include "model/record_summary.h"
#include "model/record_summary_sink.h"
#include "model/record_summary_texts.h"
#include "model/store_sink.h"
#include "model/stored_steps.h"
#include "platform/json/json_reader.h"
#include "platform/text/string_reader.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Reads the text as JSON of the given form and walks its tokens into the store through StoreSink,
// so the nodes have the layout the lookups and record search expect.
void walkInto(NodeStore& store, std::u16string text, TextForm form) {
    TStringReader input(std::move(text));
    TJsonTextReader reader(input, form);
    StoreSink sink(store);
    walkTokens(reader, sink);
}

// The node whose caption, or value name, is `name`.
NodeStore::Id nodeNamed(const NodeStore& store, std::u16string_view name) {
    // A linear scan that returns the first match, comparing a value by its name and an object by
    // its caption. It fails the test and returns kNone when nothing matches.
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        std::u16string text;
        (store.isValue(id) ? store.name(id) : store.objectCaption(id)).appendTo(text);
        if (text == name) {
            return id;
        }
    }
    ADD_FAILURE() << "no node named so";
    return NodeStore::kNone;
}

// Every cell of every row, tab-separated as tarvo-dump prints them.
std::vector<std::string> cells(const RecordSummary& summary) {
    // The first row gives the record count, then one row per member follows.
    std::vector<std::string> rows{std::to_string(summary.records()) + " records"};
    for (std::size_t row = 0; row < summary.members(); ++row) {
        std::u8string line;
        for (std::size_t column = 0; column < kSummaryColumns; ++column) {
            if (column > 0) {
                line += u8'\t';
            }
            // Appends each column's cell text as UTF-8.
            appendSummaryCell(line, summary.summary(row), static_cast<SummaryColumn>(column));
        }
        // Copies the char8_t text into a std::string unit for unit, so rows compare and print as
        // plain strings.
        rows.emplace_back(line.begin(), line.end());
    }
    return rows;
}

// Where a record search starts and what it should find. `array` is the expected record path, ""
// for a root array or JSON Lines, or nullopt when no records are found.
struct Place {
    const char* what;
    std::u16string text;
    TextForm form;
    std::u16string node;  // its caption or value name
    std::optional<std::u16string> array;
};

class RecordArrayTest : public ::testing::Test {
protected:
    // Float texts take the user's decimal separator: read them in the C locale.
    void SetUp() override { setenv("LC_ALL", "C", 1); }
};

// Element names alone mark arrays, so "a[x]" and "b[]", whose brackets hold no index, count as no
// array. A root array's records report the empty path rather than a nested "t".
const Place kPlaces[] = {
    {"the node holding an array's elements", uR"({"x": 0, "f": [{"a": 1}, {"a": 2}]})",
     TextForm::Document, u"JSON", u"f"},
    {"an element of that array", uR"({"x": 0, "f": [{"a": 1}, {"a": 2}]})", TextForm::Document,
     u"f[1]", u"f"},
    {"an element that is a value", uR"({"o": {"g": [1, 2]}})", TextForm::Document, u"g[1]", u"o.g"},
    {"an object holding values of an array", uR"({"o": {"p": 1, "g": [1, 2]}})", TextForm::Document,
     u"o", u"o.g"},
    {"a record of a root array, not the array it holds", uR"([{"t": [1, 2]}, {"t": [3]}])",
     TextForm::Document, u"JSON", u""},
    {"a value of a root array", uR"([1, 2])", TextForm::Document, u"[1]", u""},
    {"a record of a JSON Lines text", u"{\"a\": 1}\n{\"a\": [2]}\n", TextForm::Records, u"JSON",
     u""},
    {"arrays of arrays: the inner one", uR"({"f": [[{"a": 1}], [{"a": 2}]]})", TextForm::Document,
     u"f[1][0]", u"f[1]"},
    {"an array's element below a record", uR"([{"t": [1, 2]}])", TextForm::Document, u"[0].t[1]",
     u"[0].t"},
    {"a root object without arrays", uR"({"a": 1, "b": {"c": 2}})", TextForm::Document, u"JSON",
     std::nullopt},
    {"a value that is no element", uR"({"a": 1, "b": {"c": 2}})", TextForm::Document, u"c",
     std::nullopt},
    {"a name that only ends in brackets", uR"({"a[x]": 1, "b[]": 2})", TextForm::Document, u"JSON",
     std::nullopt},
};

TEST_F(RecordArrayTest, FindsTheArrayOfRecordsAtANode) {
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.what);
        NodeStore store;
        walkInto(store, place.text, place.form);
        const std::optional<RecordArray> records =
            recordArrayAt(store, nodeNamed(store, place.node));
        ASSERT_EQ(records.has_value(), place.array.has_value());
        if (records) {
            EXPECT_EQ(records->path, *place.array);
            // A found range is half-open and never empty, and it lies within the store.
            EXPECT_LT(records->first, records->last);
            EXPECT_LE(records->last, store.size());
        }
    }
}

TEST_F(RecordArrayTest, LooksAtNoMoreThanTheFirstChildren) {
    std::u16string text = u"{";
    // Fills the root with kChildrenLooked members before "f": [1], so the array lies past the
    // children the search examines and no records are found.
    for (std::uint32_t i = 0; i < kChildrenLooked; ++i) {
        // Names repeat every 26 members ("ka" to "kz"), so the text holds repeated keys.
        text += u"\"k" + std::u16string(1, u'a' + i % 26) + u"\": 1, ";
    }
    text += u"\"f\": [1]}";
    NodeStore store;
    walkInto(store, text, TextForm::Document);
    EXPECT_FALSE(recordArrayAt(store, 0).has_value());
}

struct Replayed {
    const char* what;
    std::u16string text;
    TextForm form;
    std::u16string node;
};

// The summary over the stored nodes against the walk's over the text.
TEST_F(RecordArrayTest, ReplayingTheStoreSummarisesAsTheWalkDoes) {
    // The cases cover missing members, mixed kinds, nulls, nested objects, arrays outside the
    // records, JSON Lines with scalars and arrays among the records, escapes, non-ASCII text,
    // records below a record, and arrays of arrays.
    const Replayed cases[] = {
        {"a root array: missing members, two kinds, nulls, nested objects, an array member",
         uR"([{"id": 1, "name": "Ann", "user": {"age": 30, "city": null}, "tags": ["a", "b"]},
              {"id": 2, "name": 7, "user": {"age": 41.5}},
              {"id": 3, "name": "Bo", "tags": ["a"], "extra": true},
              {"id": 3, "name": null, "user": {"age": 30, "city": "Oslo"}, "tags": []}])",
         TextForm::Document, u"JSON"},
        {"an array inside, with others around it",
         uR"({"type": "x", "meta": {"features": [{"no": 1}]},
              "features": [{"id": "a", "geometry": {"coordinates": [10.5, 59.9]}},
                           {"id": "b", "g": {"c": [[-3, 40]]}}], "after": [{"id": 9}]})",
         TextForm::Document, u"features[0]"},
        {"records of JSON Lines, values among them",
         u"{\"a\": \"Kraków\", \"b\": {\"c\": [1, {\"d\": \"\U0001F600\"}]}}\n7\n"
         u"{\"a\": \"x\\ty\", \"b\": null}\n[1, [2]]\n",
         TextForm::Records, u"JSON"},
        {"an array below a record", uR"([{"t": [{"u": 1}, {"u": "v", "w": [true]}]}, {"t": []}])",
         TextForm::Document, u"[0].t[1]"},
        {"arrays of arrays", uR"({"f": [[{"a": 1}, {"a": 2.25}], [{"a": 2}]]})", TextForm::Document,
         u"f[0][1]"},
    };
    for (const Replayed& c : cases) {
        SCOPED_TRACE(c.what);
        NodeStore store;
        walkInto(store, c.text, c.form);
        const std::optional<RecordArray> records = recordArrayAt(store, nodeNamed(store, c.node));
        ASSERT_TRUE(records.has_value());

        // The reference summary comes from walking the text itself, in UTF-16, with the found
        // path.
        RecordSummary walked;
        {
            RecordSummarySink<char16_t> sink(walked, records->path);
            TStringReader input(c.text);
            TJsonTextReader reader(input, c.form);
            walkTokens(reader, sink);
        }
        const std::vector<std::string> expected = cells(walked);
        // Requires records so that equal cells cannot come from two empty summaries.
        ASSERT_GT(walked.records(), 0u);

        // The replaying sink works in UTF-8, so the path is converted to match.
        std::string path;
        appendUtf8(path, records->path);
        const NodeStore::Snapshot nodes = store.snapshot();
        // Replays in pieces of 1, 3 and about a million. Every piece size must give the same cells
        // as the walk.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            SCOPED_TRACE(piece);
            RecordSummary replayed;
            RecordSummarySink<char8_t> sink(
                replayed,
                std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size()));
            // Replays only the stored nodes from first up to last.
            StoredStepReplay replay(nodes, records->first, records->last);
            // Each call replays at most `piece` and returns true while more remains.
            while (replay.replay(sink, piece)) {
            }
            // A full replay ends exactly at the end of the record range.
            EXPECT_EQ(replay.next(), records->last);
            EXPECT_EQ(cells(replayed), expected);
        }
    }
}

}  // namespace
}  // namespace tarvo
