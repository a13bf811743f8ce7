// Records as CSV: which records, which columns in which order, the fields' texts, and the
// quoting of RFC 4180, read alike from UTF-16 and from UTF-8.
#include "convert/record_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/string_reader.h"
#include "platform/text/utf8.h"
#include "tests/support/utf8_text.h"

namespace tarvo {
namespace {

using testing::Utf8;

// The CSV of the records of `text`, read twice as the table reads them, or "none" when the
// array is not there.
template <typename Unit>
std::string Csv(std::basic_string_view<Unit> text, std::basic_string_view<Unit> arrayPath,
                TextForm form) {
    // The table is filled in two passes, each over its own reader. readColumns first learns every
    // column, then readRows sends each row against those columns. The header has to be written
    // between the two passes.
    RecordTable table;
    {
        BasicStringReader<Unit> input{std::basic_string<Unit>(text)};
        BasicJsonTextReader<Unit> reader(input, form);
        // readColumns returns false when no array is found. That covers a path that names an
        // object and a root that is not an array, and in both cases the result is "none".
        if (!table.readColumns<Unit>(reader, arrayPath, form)) {
            return "none";
        }
    }
    std::string out;
    // The header line comes from the columns the first pass found, in the order those columns were
    // first seen.
    appendCsvLine(out, table.columns());
    BasicStringReader<Unit> input{std::basic_string<Unit>(text)};
    BasicJsonTextReader<Unit> reader(input, form);
    // Each row reaches the callback in order and becomes one CRLF-ended line. The callback ignores
    // the second argument.
    table.readRows<Unit>(reader, arrayPath, form, [&](const RecordTable::Row& row, std::uint64_t) {
        appendCsvLine(out, row);
    });
    return out;
}

// Runs the case as UTF-16 and again on the same text and path converted to UTF-8. The UTF-8 result
// must equal the UTF-16 one, which is then returned for the test to compare.
std::string CsvBothWays(std::u16string_view text, std::u16string_view arrayPath,
                        TextForm form = TextForm::Document) {
    const std::string fromUtf16 = Csv<char16_t>(text, arrayPath, form);
    const std::string bytes = Utf8(text);
    const std::string path = Utf8(arrayPath);
    const std::u8string bytes8(bytes.begin(), bytes.end());
    const std::u8string path8(path.begin(), path.end());
    EXPECT_EQ(Csv<char8_t>(bytes8, path8, form), fromUtf16) << Utf8(text);
    return fromUtf16;
}

// Every line ends with CRLF. A record that is not an object fills an unnamed first column, and an
// empty object such as "o":{} makes no column.
TEST(RecordCsv, RecordsAsRows) {
    const struct {
        const char* what;
        const char16_t* text;
        const char16_t* path;
        TextForm form;
        const char* csv;
    } cases[] = {
        {"columns first seen first, a missing member empty",
         u"[{\"id\":1,\"name\":\"a\"},{\"id\":2,\"extra\":true},{\"name\":\"c\"}]", u"",
         TextForm::Document, "id,name,extra\r\n1,a,\r\n2,,true\r\n,c,\r\n"},
        {"nested objects flattened, arrays as JSON text",
         u"[{\"user\":{\"name\":\"x\",\"geo\":{\"lat\":1.50}},\"tags\":[\"a\",[1,{\"k\":null}],{}]}"
         u"]",
         u"", TextForm::Document,
         "user.name,user.geo.lat,tags\r\nx,1.50,\"[\"\"a\"\",[1,{\"\"k\"\":null}],{}]\"\r\n"},
        {"numbers and literals as written",
         u"[{\"a\":-22.936621,\"b\":0x1F,\"c\":1.5e-7,\"d\":12345678901234567890,\"e\":false,"
         u"\"f\":null,\"g\":NaN,\"h\":undefined}]",
         u"", TextForm::Document,
         "a,b,c,d,e,f,g\r\n-22.936621,0x1F,1.5e-7,12345678901234567890,false,null,NaN\r\n"},
        {"quoting", u"[{\"s\":\"a,b\",\"q\":\"say \\\"hi\\\"\",\"n\":\"l1\\nl2\",\"r\":\"\\r\"}]",
         u"", TextForm::Document, "s,q,n,r\r\n\"a,b\",\"say \"\"hi\"\"\",\"l1\nl2\",\"\r\"\r\n"},
        {"a name that needs quoting", u"[{\"a,b\":1}]", u"", TextForm::Document,
         "\"a,b\"\r\n1\r\n"},
        {"empty arrays and objects, escapes in JSON text",
         u"[{\"e\":[],\"o\":{},\"s\":[\"\\t\\u0001\\\\\u00e9\"]}]", u"", TextForm::Document,
         "e,s\r\n[],\"[\"\"\\t\\u0001\\\\\u00e9\"\"]\"\r\n"},
        {"records that are no objects", u"[1,\"x\",[2,,3],{\"a\":1}]", u"", TextForm::Document,
         ",a\r\n1,\r\nx,\r\n\"[2,null,3]\",\r\n,1\r\n"},
        {"the array at a path, not another",
         u"{\"meta\":[{\"m\":1}],\"features\":[{\"id\":7},{\"id\":8}],\"more\":[{\"x\":1}]}",
         u"features", TextForm::Document, "id\r\n7\r\n8\r\n"},
        {"a path that names no array", u"{\"features\":{\"id\":7}}", u"features",
         TextForm::Document, "none"},
        {"a root that is no array", u"{\"id\":7}", u"", TextForm::Document, "none"},
        {"comments passed over", u"[/* c */{\"a\": /* d */ 1, // e\n \"b\":[1 /* f */,2]}]", u"",
         TextForm::Document, "a,b\r\n1,\"[1,2]\"\r\n"},
        {"JSON Lines, a failed line keeps what it read",
         u"{\"a\":1,\"b\":{\"c\":2}}\n{\"a\":2,\"b\":[tru]}\n{\"d\":\"x\"}\n", u"",
         TextForm::Records, "a,b.c,b,d\r\n1,2,,\r\n2,,[],\r\n,,,x\r\n"},
        {"a constructor", u"[{\"d\":new Date(1, \"x\")}]", u"", TextForm::Document,
         "d\r\n\"new Date(1,\"\"x\"\")\"\r\n"},
        {"no records", u"[]", u"", TextForm::Document, "\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvBothWays(c.text, c.path, c.form), c.csv) << c.what;
    }
}

// Nesting as deep as a hostile text makes it costs the table memory, not the call stack.
TEST(RecordCsv, DeepNestingIsNoRecursion) {
    // A million opening brackets then a million closing ones form the value of "a".
    const std::size_t depth = 1'000'000;
    std::u16string text = u"[{\"a\":";
    text += std::u16string(depth, u'[');
    text += std::u16string(depth, u']');
    text += u"}]";
    const std::string csv = CsvBothWays(text, u"");
    // The header "a\r\n" is 3 units. The row is the 2,000,000 brackets, unquoted because they hold
    // no comma or quote, plus CRLF: 2,000,005 in all.
    EXPECT_EQ(csv.size(), std::string("a\r\n").size() + 2 * depth + 2);
}

}  // namespace
}  // namespace tarvo
