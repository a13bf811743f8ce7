#pragma once

// Strict JSON, as RapidJSON accepts it, must load completely and give the same scalars, by
// path, kind and value, as RapidJSON reads. Our reader is lenient, so input RapidJSON
// rejects is not compared. RapidJSON hands numbers over as their text, which is classified
// here: its own double conversion is not correctly rounded.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// RapidJSON 1.1 has undefined behaviour of its own (it offsets a null stack pointer on its
// first push and counts the leading zeros of zero), which a sanitizer build would stop at.
// It only serves as the reference here, so its code is left unchecked.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("undefined"))), apply_to = function)
#endif
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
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

// Whether a number of strict JSON has an exponent of 5000 or more.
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

// A scalar as RapidJSON read it; a number keeps its text.
struct StrictScalar {
    enum class Kind { Null, Boolean, Number, String } kind;
    std::u16string path;
    bool boolean = false;
    std::string text;
};

// Collects RapidJSON's scalars with their paths written as our reader writes them: "."
// before a member name unless nothing is written yet, "[i]" for an element.
class StrictScalars : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StrictScalars> {
public:
    bool Null() { return add(StrictScalar::Kind::Null); }
    bool Bool(bool b) {
        add(StrictScalar::Kind::Boolean);
        scalars.back().boolean = b;
        return true;
    }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool) {
        add(StrictScalar::Kind::Number);
        scalars.back().text.assign(s, length);
        return true;
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        add(StrictScalar::Kind::String);
        scalars.back().text.assign(s, length);
        return true;
    }
    bool StartObject() { return open(false); }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        path_.resize(levels_.back().mark);
        if (!path_.empty()) {
            path_ += u'.';
        }
        path_ += toUtf16(std::string_view(s, length));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    std::vector<StrictScalar> scalars;

private:
    struct Level {
        std::size_t mark;  // the path's length outside the container
        bool array;
        std::size_t next;
    };

    // Writes the index of a new array element into the path.
    void element() {
        if (!levels_.empty() && levels_.back().array) {
            path_.resize(levels_.back().mark);
            const std::string index = "[" + std::to_string(levels_.back().next++) + "]";
            path_.append(index.begin(), index.end());
        }
    }
    bool add(StrictScalar::Kind kind) {
        element();
        scalars.push_back({kind, path_, false, {}});
        return true;
    }
    bool open(bool array) {
        element();
        levels_.push_back({path_.size(), array, 0});
        return true;
    }
    bool close() {
        path_.resize(levels_.back().mark);
        levels_.pop_back();
        return true;
    }

    std::u16string path_;
    std::vector<Level> levels_;
};

inline void sameScalar(const Scalar& ours, const StrictScalar& theirs) {
    const std::string where = ascii(ours.path) + " " + theirs.text;
    using Kind = StrictScalar::Kind;
    switch (ours.token) {
        case TJsonToken::Null:
            require(theirs.kind == Kind::Null, "null differs at", where);
            break;
        case TJsonToken::Boolean:
            require(theirs.kind == Kind::Boolean && theirs.boolean == ours.value.AsBoolean(),
                    "boolean differs at", where);
            break;
        case TJsonToken::String:
            require(theirs.kind == Kind::String && toUtf16(theirs.text) == ours.value.AsString(),
                    "string differs at", where);
            break;
        case TJsonToken::Integer:
            require(theirs.kind == Kind::Number &&
                        theirs.text.find_first_of(".eE") == std::string::npos &&
                        std::to_string(ours.value.AsInt64()) ==
                            (theirs.text == "-0" ? "0" : theirs.text),
                    "integer differs at", where);
            break;
        case TJsonToken::Float: {
            // A float is a number with a fraction or an exponent, or an integer beyond 64
            // bits; strtod rounds correctly, as our reader must.
            const bool integer = theirs.text.find_first_of(".eE") == std::string::npos;
            bool beyond64 = false;
            if (integer) {
                errno = 0;
                std::strtoll(theirs.text.c_str(), nullptr, 10);
                beyond64 = errno == ERANGE;
            }
            require(theirs.kind == Kind::Number && (!integer || beyond64) &&
                        std::strtod(theirs.text.c_str(), nullptr) == ours.value.AsDouble(),
                    "float differs at", where);
            break;
        }
        default:
            broken("a scalar of no scalar kind at", where);
    }
}

// Whether strict JSON holds a number our reader rejects by design: one whose exponent is
// 5000 or more (a digit met when the exponent read so far is 500 or more), or one beyond
// the largest double.
inline bool hasRejectedNumber(std::string_view json, const std::vector<StrictScalar>& scalars) {
    for (const StrictScalar& s : scalars) {
        if (s.kind == StrictScalar::Kind::Number &&
            std::isinf(std::strtod(s.text.c_str(), nullptr))) {
            return true;
        }
    }
    return hasCappedExponent(json);
}

inline void checkStrict(std::string_view bytes) {
    // RapidJSON takes a zero byte for the end of its input, and skips any of the three bytes
    // of a UTF-8 byte-order mark at the start, also alone.
    const bool partialMark = !bytes.empty() &&
                             (bytes[0] == '\xEF' || bytes[0] == '\xBB' || bytes[0] == '\xBF') &&
                             !bytes.starts_with("\xEF\xBB\xBF");
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr || partialMark) {
        return;
    }
    StrictScalars theirs;
    rapidjson::Reader strict;
    rapidjson::MemoryStream memory(bytes.data(), bytes.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseNumbersAsStringsFlag |
                                rapidjson::kParseIterativeFlag;
    if (strict.Parse<kFlags>(input, theirs).IsError() || hasRejectedNumber(bytes, theirs.scalars)) {
        return;
    }

    std::u16string text;
    try {
        text = decodeText(bytes);
    } catch (const EEncodingError& e) {
        broken("strict JSON does not decode:", e.what());
    }
    TStringReader reader(std::move(text));
    TJsonTextReader json(reader);
    const WalkOutcome outcome = checkedWalk(json, WalkLimits{});
    require(!outcome.error, "strict JSON ended by an error:", outcome.error.value_or(""));
    require(theirs.scalars.size() == outcome.scalars.size(), "another number of scalars");
    for (std::size_t i = 0; i < theirs.scalars.size(); ++i) {
        const Scalar& ours = outcome.scalars[i];
        require(ours.path == theirs.scalars[i].path,
                "path differs:", ascii(ours.path) + " / " + ascii(theirs.scalars[i].path));
        sameScalar(ours, theirs.scalars[i]);
    }
}

}  // namespace tarvo::fuzz
