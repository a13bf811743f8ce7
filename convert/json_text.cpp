#include "convert/json_text.h"

#include <utility>
#include <vector>

#include "platform/text/utf8.h"

namespace tarvo {

namespace {

// `text` in double quotes, escaped as JSON escapes it.
template <typename Unit>
void appendJsonString(std::string& out, std::basic_string_view<Unit> text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string utf8;
    appendAsUtf8(utf8, text);
    out += '"';
    for (const char c : utf8) {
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
            written.pop_back();
            if (written.empty()) {
                return true;
            }
        } else if (token == TJsonToken::PropertyName) {
            if (std::exchange(written.back(), char{1}) != 0) {
                out += ',';
            }
            appendJsonString(out, reader.Value().AsString());
            out += ':';
            if (!nextToken(reader)) {
                return false;
            }
            token = reader.TokenType();
            continue;
        } else if (isScalar(token)) {
            appendScalarJson(reader, token, out);
        }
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
bool appendNodeJson(BasicJsonReader<Unit>& reader, std::uint64_t node, std::string& out,
                    const std::function<void()>& tick) {
    constexpr std::uint64_t kTickEvery = 1 << 16;
    std::uint64_t nodes = 0;
    std::uint64_t tokens = 0;
    while (nextToken(reader)) {
        if (tick && ++tokens % kTickEvery == 0) {
            tick();
        }
        const TJsonToken token = reader.TokenType();
        // The walk's nodes: an object, or a value other than undefined.
        if (token != TJsonToken::StartObject &&
            (!isScalar(token) || token == TJsonToken::Undefined)) {
            continue;
        }
        if (nodes++ == node) {
            return appendJsonText(reader, token, out);
        }
    }
    return false;
}

template bool nextToken(TJsonReader& reader);
template bool nextToken(TUtf8JsonReader& reader);
template bool appendJsonText(TJsonReader& reader, TJsonToken token, std::string& out);
template bool appendJsonText(TUtf8JsonReader& reader, TJsonToken token, std::string& out);
template bool appendNodeJson(TJsonReader& reader, std::uint64_t node, std::string& out,
                             const std::function<void()>& tick);
template bool appendNodeJson(TUtf8JsonReader& reader, std::uint64_t node, std::string& out,
                             const std::function<void()>& tick);

}  // namespace tarvo
