#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json_reader.h"
#include "platform/text/text_reader.h"

namespace tarvo {

// A value's JSON text, written from the reader's tokens as UTF-8: numbers and literals as
// the text writes them, strings and names in double quotes escaped as JSON escapes them,
// comments left out, an empty slot or undefined as null, a constructor as "new Name(…)".
// Nesting is followed on a stack of its own, so a deeply nested value costs memory, not the
// call stack.

bool opensContainer(TJsonToken token);
bool closesContainer(TJsonToken token);

// The reader's texts as UTF-8.
void appendAsUtf8(std::string& out, std::u16string_view text);
void appendAsUtf8(std::string& out, std::u8string_view text);

// Moves to the next token that is no comment; false when there is none.
template <typename Unit>
bool nextToken(BasicJsonReader<Unit>& reader);

// Appends the JSON text of the value that starts at the reader's current token, `token`,
// reading on to its end. False when the text ended first.
template <typename Unit>
bool appendJsonText(BasicJsonReader<Unit>& reader, TJsonToken token, std::string& out);

// Where a node's text lies in its document, in units from the text's start: [start, end).
struct TextSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Reads on to the node a walk of the same text numbers `node` (its objects and values
// counted from 0 in the order they start) and returns where that node's text lies: an
// object's from its "{" to its "}", a value's literal or quoted string, as the document
// writes them. `tick` runs now and then; what it raises ends the reading. Nothing when the
// text has no such node or ends inside it.
template <typename Unit>
std::optional<TextSpan> nodeTextSpan(BasicJsonTextReader<Unit>& reader, std::uint64_t node,
                                     const std::function<void()>& tick = {});

// Appends the units of `span` as UTF-8, reading `text` from its start; false when the text
// ends first. `tick` runs between buffers.
template <typename Unit>
bool appendTextSpan(BasicTextReader<Unit>& text, TextSpan span, std::string& out,
                    const std::function<void()>& tick = {});

}  // namespace tarvo
