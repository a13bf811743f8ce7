/*
 * Turns a JSON reader's tokens back into compact UTF-8 JSON, and finds and copies the source text
 * of one node. `appendJsonText` rebuilds a scalar or a whole container from the token stream and
 * keeps one flag per open container to place commas. `nextToken` skips comments for every caller.
 * `nodeTextSpan` counts objects and non-undefined scalars to find the start and end offsets of the
 * n-th node. `appendTextSpan` then copies that span out of a buffered text reader as UTF-8,
 * keeping surrogate pairs whole across buffers.
 */
#include "convert/json_text.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace tarvo {

namespace {

// `text` in double quotes, escaped as JSON escapes it.
template <typename Unit>
void appendJsonString(std::string& out, std::basic_string_view<Unit> text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string utf8;
    // Escaping works on UTF-8 bytes: bytes of multi-byte sequences are 0x80 or above, match no
    // case and pass through unchanged.
    appendAsUtf8(utf8, text);
    out += '"';
    for (const char c : utf8) {
        // `char` may be signed, so the control test uses the unsigned byte; otherwise bytes of
        // 0x80 and up would compare as negative and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
                break;
        }
    }
    out += '"';
}

bool isScalar(TJsonToken token) {
    switch (token) {
        case TJsonToken::Integer:
        case TJsonToken::Float:
        case TJsonToken::String:
        case TJsonToken::Boolean:
        case TJsonToken::Null:
        // Undefined counts as a scalar here, and `appendScalarJson` writes it as null.
        case TJsonToken::Undefined:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool opensContainer(TJsonToken token) {
    return token == TJsonToken::StartObject || token == TJsonToken::StartArray ||
           token == TJsonToken::StartConstructor;
}

bool closesContainer(TJsonToken token) {
    return token == TJsonToken::EndObject || token == TJsonToken::EndArray ||
           token == TJsonToken::EndConstructor;
}

void appendAsUtf8(std::string& out, std::u16string_view text) {
    appendUtf8(out, text);
}

void appendAsUtf8(std::string& out, std::u8string_view text) {
    out.append(reinterpret_cast<const char*>(text.data()), text.size());
}

template <typename Unit>
bool nextToken(BasicJsonReader<Unit>& reader) {
    // Comments never reach callers; this returns false once `Read` does.
    while (reader.Read()) {
        if (reader.TokenType() != TJsonToken::Comment) {
            return true;
        }
    }
    return false;
}

namespace {

template <typename Unit>
void appendScalarJson(BasicJsonReader<Unit>& reader, TJsonToken token, std::string& out) {
    // Strings are re-escaped from their decoded value, while numbers, booleans and null are copied
    // as written, so a number keeps its source spelling.
    if (token == TJsonToken::String) {
        appendJsonString(out, reader.Value().AsString());
    } else if (token == TJsonToken::Undefined) {
        out += "null";
    } else {
        appendAsUtf8(out, reader.Written());
    }
}

}  // namespace

template <typename Unit>
bool appendJsonText(BasicJsonReader<Unit>& reader, TJsonToken token, std::string& out) {
    if (!opensContainer(token)) {
        appendScalarJson(reader, token, out);
        return true;
    }
    // For each container open: whether a value was written in it yet.
    std::vector<char> written;
    for (;;) {
        if (opensContainer(token)) {
            if (token == TJsonToken::StartObject) {
                out += '{';
            } else if (token == TJsonToken::StartArray) {
                out += '[';
            } else {
                out += "new ";
                appendAsUtf8(out, reader.Value().AsString());
                out += '(';
            }
            written.push_back(0);
        } else if (closesContainer(token)) {
            out += token == TJsonToken::EndObject ? '}' : token == TJsonToken::EndArray ? ']' : ')';
            // Emptying the stack means the container the call began with is closed; the reader is
            // left on its end token.
            written.pop_back();
            if (written.empty()) {
                return true;
            }
        } else if (token == TJsonToken::PropertyName) {
            // The first member of an object writes no comma and later ones do: in {"a":1,"b":2}
            // the flag goes 0 to 1 at "a", and is already 1 at "b", so a comma is written.
            if (std::exchange(written.back(), char{1}) != 0) {
                out += ',';
            }
            appendJsonString(out, reader.Value().AsString());
            out += ':';
            if (!nextToken(reader)) {
                return false;
            }
            token = reader.TokenType();
            // Skips the comma check below, since a value follows its name's colon directly; the
            // value token is handled on the next turn.
            continue;
        } else if (isScalar(token)) {
            appendScalarJson(reader, token, out);
        }
        // False when input ends before the outer container closes; `out` then holds the partial
        // text.
        if (!nextToken(reader)) {
            return false;
        }
        token = reader.TokenType();
        // A value inside an array or constructor follows a comma after the first.
        if (!written.empty() && !closesContainer(token) && token != TJsonToken::PropertyName &&
            std::exchange(written.back(), char{1}) != 0) {
            out += ',';
        }
    }
}

template <typename Unit>
std::optional<TextSpan> nodeTextSpan(BasicJsonTextReader<Unit>& reader, std::uint64_t node,
                                     const std::function<void()>& tick) {
    // `tick`, when given, runs every 65,536 tokens read.
    constexpr std::uint64_t kTickEvery = 1 << 16;
    std::uint64_t nodes = 0;
    std::uint64_t tokens = 0;
    const auto next = [&] {
        if (tick && ++tokens % kTickEvery == 0) {
            tick();
        }
        return nextToken(reader);
    };
    while (next()) {
        const TJsonToken token = reader.TokenType();
        // The walk's nodes: an object, or a value other than undefined.
        if (token != TJsonToken::StartObject &&
            (!isScalar(token) || token == TJsonToken::Undefined)) {
            continue;
        }
        // `node` counts from zero: node 0 is the first object or value.
        if (nodes++ != node) {
            continue;
        }
        const std::uint64_t start = reader.TokenStart();
        // A scalar's span is its own token. An object is read to its matching end, counting nested
        // opens and closes: in {"a":[1]}, `open` goes 1, 2, 1, 0.
        for (std::size_t open = opensContainer(token) ? 1 : 0; open > 0;) {
            if (!next()) {
                // Also empty at the end when fewer than node+1 nodes exist.
                return std::nullopt;
            }
            open += opensContainer(reader.TokenType()) ? 1 : 0;
            open -= closesContainer(reader.TokenType()) ? 1 : 0;
        }
        return TextSpan{start, reader.TokenEnd()};
    }
    return std::nullopt;
}

template <typename Unit>
bool appendTextSpan(BasicTextReader<Unit>& text, TextSpan span, std::string& out,
                    const std::function<void()>& tick) {
    // Span offsets are absolute; `at` maps them into the buffer. E.g. with at 100, size 50 and
    // span 120–180, units 20 to 50 are copied; on the next buffer, at 150, units 0 to 30 are
    // copied.
    std::uint64_t at = 0;  // the units released before the buffer
    // A UTF-16 character whose halves lie in two buffers is encoded whole: its first half
    // waits for the next buffer.
    std::basic_string<Unit> carried;
    for (;;) {
        const std::uint64_t size = text.Size();
        if (span.start < at + size && span.end > at) {
            const std::uint64_t from = std::max(span.start, at) - at;
            const std::uint64_t to = std::min(span.end, at + size) - at;
            std::basic_string_view<Unit> piece(text.Data() + from, to - from);
            std::basic_string<Unit> joined;
            if constexpr (std::is_same_v<Unit, char16_t>) {
                if (!carried.empty()) {
                    joined = carried;
                    joined.append(piece);
                    piece = joined;
                    carried.clear();
                }
                // Only while the span continues past this buffer: a trailing high surrogate is
                // held back and put in front of the next piece, so the pair encodes as one
                // character.
                if (at + to < span.end && !piece.empty() && isHighSurrogate(piece.back())) {
                    carried = piece.back();
                    piece.remove_suffix(1);
                }
            }
            appendAsUtf8(out, piece);
        }
        if (at + size >= span.end) {
            return true;
        }
        if (tick) {
            tick();
        }
        // False when the text ends before the span does; `out` keeps what was copied.
        if (!text.ReadMore(static_cast<std::size_t>(size))) {
            return false;
        }
        at += size;
    }
}

// Explicit instantiations for the UTF-16 and UTF-8 readers, since the template definitions live
// only in this file.
template bool nextToken(TJsonReader& reader);
template bool nextToken(TUtf8JsonReader& reader);
template bool appendJsonText(TJsonReader& reader, TJsonToken token, std::string& out);
template bool appendJsonText(TUtf8JsonReader& reader, TJsonToken token, std::string& out);
template std::optional<TextSpan> nodeTextSpan(TJsonTextReader& reader, std::uint64_t node,
                                              const std::function<void()>& tick);
template std::optional<TextSpan> nodeTextSpan(TUtf8JsonTextReader& reader, std::uint64_t node,
                                              const std::function<void()>& tick);
template bool appendTextSpan(TTextReader& text, TextSpan span, std::string& out,
                             const std::function<void()>& tick);
template bool appendTextSpan(TUtf8TextReader& text, TextSpan span, std::string& out,
                             const std::function<void()>& tick);

}  // namespace tarvo
