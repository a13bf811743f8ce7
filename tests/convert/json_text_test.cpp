// A node's JSON text from a second reading of its document: the node the walk numbers so,
// written as JSON with numbers and literals as the document writes them.
#include "convert/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/string_reader.h"
#include "tests/support/utf8_text.h"

namespace tarvo {
namespace {

using testing::Utf8;

template <typename Unit>
std::string NodeJson(std::basic_string_view<Unit> text, std::uint64_t node, TextForm form) {
    BasicStringReader<Unit> input{std::basic_string<Unit>(text)};
    BasicJsonTextReader<Unit> reader(input, form);
    std::string out;
    return appendNodeJson<Unit>(reader, node, out) ? out : "(none)";
}

std::string NodeJsonBothWays(std::u16string_view text, std::uint64_t node,
                             TextForm form = TextForm::Document) {
    const std::string fromUtf16 = NodeJson<char16_t>(text, node, form);
    const std::string bytes = Utf8(text);
    EXPECT_EQ(NodeJson<char8_t>(std::u8string(bytes.begin(), bytes.end()), node, form), fromUtf16)
        << Utf8(text) << " node " << node;
    return fromUtf16;
}

TEST(NodeJson, EachNodeAsJson) {
    // Nodes: 0 the root, 1 n, 2 s, 3 a[0], 4 the object in a, 5 t, 6 the constructor's
    // argument, 7 o, 8 z, 9 NaN, 10 the object in q; an empty slot and undefined make none.
    const std::u16string text =
        u"{\"n\": -22.936621, 's': \"l\\u00e9\\n\\\"\", a: [1.50, , {\"t\": true, u: undefined},"
        u" [], new D(0x1F)], /* c */ \"o\": {\"z\": null, \"q\": [NaN, {}]}}";
    const struct {
        std::uint64_t node;
        const char* json;
    } cases[] = {
        {0,
         "{\"n\":-22.936621,\"s\":\"l\u00e9\\n\\\"\",\"a\":[1.50,null,{\"t\":true,\"u\":null},[],"
         "new D(0x1F)],\"o\":{\"z\":null,\"q\":[NaN,{}]}}"},
        {1, "-22.936621"},
        {2, "\"l\u00e9\\n\\\"\""},
        {3, "1.50"},
        {4, "{\"t\":true,\"u\":null}"},
        {5, "true"},
        {6, "0x1F"},
        {7, "{\"z\":null,\"q\":[NaN,{}]}"},
        {8, "null"},
        {9, "NaN"},
        {10, "{}"},
        {11, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NodeJsonBothWays(text, c.node), c.json) << "node " << c.node;
    }
}

TEST(NodeJson, RecordsCountOnAcrossLines) {
    const std::u16string text = u"{\"a\":1}\n{\"a\":[tru]}\n{\"b\":{\"c\":2}}\n";
    EXPECT_EQ(NodeJsonBothWays(text, 3, TextForm::Records), "{\"b\":{\"c\":2}}");
    EXPECT_EQ(NodeJsonBothWays(text, 2, TextForm::Records), "{\"a\":[]}");
}

}  // namespace
}  // namespace tarvo
