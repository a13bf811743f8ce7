#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/json/json_reader.h"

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

// Reads on to the node a walk of the same text numbers `node` (its objects and values
// counted from 0 in the order they start) and appends that node's JSON text: an object's
// from its "{" to its "}", a value's literal or string. `tick` runs now and then; what it
// raises ends the reading. False when the text has no such node or ends inside it.
template <typename Unit>
bool appendNodeJson(BasicJsonReader<Unit>& reader, std::uint64_t node, std::string& out,
                    const std::function<void()>& tick = {});

}  // namespace tarvo
