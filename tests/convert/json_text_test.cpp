// A node's JSON text from a second reading of its document: the node the walk numbers so,
// exactly as the document writes it.
#include "convert/json_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/text/string_reader.h"
#include "tests/support/chunked_text_reader.h"
#include "tests/support/utf8_text.h"

namespace tarvo {
namespace {

using testing::ChunkedReader;
using testing::Utf8;

// The node's text from a second reading of the text, handed out `step` units at a time (0:
// whole).
template <typename Unit>
std::string NodeJson(std::basic_string_view<Unit> text, std::uint64_t node, TextForm form,
                     std::size_t step) {
    const auto reader = [&]() -> std::unique_ptr<BasicTextReader<Unit>> {
        if (step == 0) {
            return std::make_unique<BasicStringReader<Unit>>(std::basic_string<Unit>(text));
        }
        return std::make_unique<ChunkedReader<Unit>>(text, step);
    };
    const auto first = reader();
    BasicJsonTextReader<Unit> json(*first, form);
    const std::optional<TextSpan> span = nodeTextSpan<Unit>(json, node);
    if (!span) {
        return "(none)";
    }
    const auto second = reader();
    std::string out;
    return appendTextSpan<Unit>(*second, *span, out) ? out : "(cut)";
}

// The same from UTF-16 and UTF-8, whole and in blocks of every size up to 9.
std::string NodeJsonEveryWay(std::u16string_view text, std::uint64_t node,
                             TextForm form = TextForm::Document) {
    const std::string whole = NodeJson<char16_t>(text, node, form, 0);
    const std::string bytes = Utf8(text);
    const std::u8string utf8(bytes.begin(), bytes.end());
    for (std::size_t step = 0; step < 10; ++step) {
        EXPECT_EQ(NodeJson<char16_t>(text, node, form, step), whole)
            << "node " << node << " step " << step;
        EXPECT_EQ(NodeJson<char8_t>(utf8, node, form, step), whole)
            << "node " << node << " step " << step;
    }
    return whole;
}

TEST(NodeJson, EachNodeAsTheDocumentWritesIt) {
    // Nodes: 0 the root, 1 n, 2 s, 3 a[0], 4 the object in a, 5 t, 6 the constructor's
    // argument, 7 o, 8 z, 9 NaN, 10 the object in q, 11 the emoji; an empty slot and
    // undefined make none.
    const std::u16string text =
        u"{\"n\": -22.936621, 's': \"l\\u00e9\\n\\\"\", a: [1.50, , {\"t\": true, u: undefined},"
        u" [], new D(0x1F)], /* c */ \"o\": {\"z\": null, \"q\": [NaN, { /* } */ }]},"
        u" \"e\": \"\U0001F600\"}";
    const struct {
        std::uint64_t node;
        const char* json;
    } cases[] = {
        {0, nullptr},
        {1, "-22.936621"},
        {2, "\"l\\u00e9\\n\\\"\""},
        {3, "1.50"},
        {4, "{\"t\": true, u: undefined}"},
        {5, "true"},
        {6, "0x1F"},
        {7, "{\"z\": null, \"q\": [NaN, { /* } */ }]}"},
        {8, "null"},
        {9, "NaN"},
        {10, "{ /* } */ }"},
        {11, "\"\U0001F600\""},
        {12, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NodeJsonEveryWay(text, c.node), c.json ? c.json : Utf8(text))
            << "node " << c.node;
    }
}

TEST(NodeJson, RecordsCountOnAcrossLines) {
    const std::u16string text = u"{\"a\":1}\n{\"a\":[tru]}\n{\"b\":{\"c\":2}}\n";
    EXPECT_EQ(NodeJsonEveryWay(text, 3, TextForm::Records), "{\"b\":{\"c\":2}}");
    EXPECT_EQ(NodeJsonEveryWay(text, 4, TextForm::Records), "{\"c\":2}");
}

TEST(NodeJson, ATextCutInsideTheNodeHasNone) {
    EXPECT_EQ(NodeJsonEveryWay(u"{\"a\": {\"b\": [1, 2", 1), "(none)");
    EXPECT_EQ(NodeJsonEveryWay(u"{\"a\": {\"b\": [1, 2", 2), "1");
}

}  // namespace
}  // namespace tarvo
