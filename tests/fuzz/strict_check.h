#pragma once

// Strict JSON, as RapidJSON accepts it, must load completely and give the same scalars, by
// path, kind and value, as RapidJSON's document of it. Our reader is lenient, so input
// RapidJSON rejects is not compared.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// RapidJSON 1.1 offsets a null stack pointer on its first push, which the undefined
// behaviour checks of a sanitizer build would stop at; that check is left out of its code.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang diagnostic pop
#endif

#include "tests/fuzz/walk_check.h"

namespace tarvo::fuzz {

// UTF-8 as RapidJSON writes it to UTF-16. A lone surrogate escape reaches its output
// encoded as a character of its own; our reader gives U+FFFD for it.
inline std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < s.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += length;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += u'\uFFFD';
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The scalars of a RapidJSON value in document order, with their paths written as our
// reader writes them: "." before a member name unless nothing is written yet, "[i]" for
// an element.
inline void collectScalars(const rapidjson::Value& v, std::u16string& path,
                           std::vector<const rapidjson::Value*>& values,
                           std::vector<std::u16string>& paths) {
    const std::size_t mark = path.size();
    if (v.IsObject()) {
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            if (!path.empty()) {
                path += u'.';
            }
            path += toUtf16(std::string_view(m->name.GetString(), m->name.GetStringLength()));
            collectScalars(m->value, path, values, paths);
            path.resize(mark);
        }
    } else if (v.IsArray()) {
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            const std::string index = "[" + std::to_string(i) + "]";
            path.append(index.begin(), index.end());
            collectScalars(v[i], path, values, paths);
            path.resize(mark);
        }
    } else {
        values.push_back(&v);
        paths.push_back(path);
    }
}

inline void sameScalar(const Scalar& ours, const rapidjson::Value& theirs) {
    const std::string where = ascii(ours.path);
    switch (ours.token) {
        case TJsonToken::Null:
            require(theirs.IsNull(), "null differs at", where);
            break;
        case TJsonToken::Boolean:
            require(theirs.IsBool() && theirs.GetBool() == ours.value.AsBoolean(),
                    "boolean differs at", where);
            break;
        case TJsonToken::String:
            require(theirs.IsString() &&
                        toUtf16(std::string_view(theirs.GetString(), theirs.GetStringLength())) ==
                            ours.value.AsString(),
                    "string differs at", where);
            break;
        case TJsonToken::Integer:
            require(theirs.IsInt64() && theirs.GetInt64() == ours.value.AsInt64(),
                    "integer differs at", where);
            break;
        case TJsonToken::Float:
            // RapidJSON keeps integers beyond 64 signed bits that fit 64 unsigned ones as
            // integers; our reader makes them floats.
            require(theirs.IsNumber() && !theirs.IsInt64() &&
                        theirs.GetDouble() == ours.value.AsDouble(),
                    "float differs at", where);
            break;
        default:
            broken("a scalar of no scalar kind at", where);
    }
}

// Whether strict JSON holds a number whose exponent is 5000 or more, which our reader
// rejects by design (a digit met when the exponent read so far is 500 or more).
inline bool hasCappedExponent(std::string_view json) {
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == 'e' || c == 'E') {
            std::size_t k = i + 1;
            if (k < json.size() && (json[k] == '+' || json[k] == '-')) {
                ++k;
            }
            while (k < json.size() && json[k] == '0') {
                ++k;
            }
            const std::size_t first = k;
            while (k < json.size() && json[k] >= '0' && json[k] <= '9') {
                ++k;
            }
            if (k - first > 4 || (k - first == 4 && json.substr(first, 4) >= "5000")) {
                return true;
            }
            i = k - 1;
        }
    }
    return false;
}

inline void checkStrict(std::string_view bytes) {
    // RapidJSON takes a zero byte for the end of its input, and skips any leading part of
    // a UTF-8 byte-order mark.
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr ||
        (bytes.starts_with('\xEF') && !bytes.starts_with("\xEF\xBB\xBF"))) {
        return;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag |
              rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
    if (doc.HasParseError() || hasCappedExponent(bytes)) {
        return;
    }
    std::u16string text;
    try {
        text = decodeText(bytes);
    } catch (const EEncodingError& e) {
        broken("strict JSON does not decode:", e.what());
    }
    TStringReader input(std::move(text));
    TJsonTextReader reader(input);
    const WalkOutcome outcome = checkedWalk(reader, WalkLimits{});
    require(!outcome.error, "strict JSON ended by an error:", outcome.error.value_or(""));

    std::u16string path;
    std::vector<const rapidjson::Value*> values;
    std::vector<std::u16string> paths;
    collectScalars(doc, path, values, paths);
    require(values.size() == outcome.scalars.size(), "another number of scalars");
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Scalar& ours = outcome.scalars[i];
        require(ours.path == paths[i], "path differs:", ascii(ours.path) + " / " + ascii(paths[i]));
        sameScalar(ours, *values[i]);
    }
}

}  // namespace tarvo::fuzz
