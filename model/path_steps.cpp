/*
 * Turns a typed path into PathStep values in one of four forms, chosen from its first characters,
 * and writes one member step back in a chosen form. pathFormOf picks the form, and parsePathSteps
 * hands the text to a one-shot StepParser. The parser walks the text with a single position,
 * collects steps, and throws Exception on the first error, giving a 1-based character position. jq
 * and JSONPath share the loop in steps(), which tells them apart by the text's first character.
 * memberStepText quotes any name that isIdentifier refuses.
 */
#include "model/path_steps.h"

#include <string>

#include "platform/exception.h"
#include "platform/json/char_classes.h"
#include "platform/text/utf8.h"

namespace tarvo {
namespace {

class StepParser {
public:
    explicit StepParser(std::u16string_view text) : text_(text) {}

    // Each form assumes the prefix pathFormOf found: jq and jsonPath start reading at position 1,
    // past the "." or "$". steps_ is moved out, so each parser serves one call.
    std::vector<PathStep> parse(PathForm form) {
        switch (form) {
            case PathForm::Reader:
                reader();
                break;
            case PathForm::Jq:
                jq();
                break;
            case PathForm::Pointer:
                pointer();
                break;
            case PathForm::JsonPath:
                jsonPath();
                break;
        }
        return std::move(steps_);
    }

private:
    bool atEnd() const { return pos_ == text_.size(); }
    char16_t peek() const { return atEnd() ? u'\0' : text_[pos_]; }

    // `at` counts from 0 and the message counts from 1, so an error on the first character reads
    // "at character 1".
    [[noreturn]] void fail(const std::string& what, std::size_t at) const {
        throw Exception(what + " at character " + std::to_string(at + 1));
    }
    [[noreturn]] void failFound(const std::string& expected) const {
        if (atEnd()) {
            throw Exception(expected + " at the end");
        }
        std::string found;
        appendUtf8(found, text_.substr(pos_, 1));
        fail(expected + ", found \"" + found + "\"", pos_);
    }

    // Names as the reader writes them: everything up to the next "." or "[" (or, in jq and
    // JSONPath, a quote, which would be a slip).
    std::u16string plainName(bool quoted = false) {
        // A name may be empty: in the reader form "a..b" gives the members "a", "", "b". With
        // `quoted`, the scan stops at a quote so that the caller's "Expected" error points at it.
        const std::size_t start = pos_;
        while (!atEnd() && peek() != u'.' && peek() != u'[' &&
               !(quoted && (peek() == u'"' || peek() == u'\''))) {
            ++pos_;
        }
        return std::u16string(text_.substr(start, pos_ - start));
    }

    // "[digits]" with pos_ on "[".
    std::uint32_t index() {
        // `open` is kept so that "Index too large" points at the "[". Spaces are allowed inside
        // the brackets, as in "[ 3 ]".
        const std::size_t open = pos_++;
        skipSpaces();
        // A minus sign gets its own message rather than the generic "Expected an index".
        if (peek() == u'-') {
            fail("Indices count from 0", pos_);
        }
        if (!IsDigit(peek())) {
            failFound("Expected an index after \"[\"");
        }
        const std::uint32_t value = digits(open);
        skipSpaces();
        closeBracket();
        return value;
    }

    std::uint32_t digits(std::size_t stepStart) {
        // The check runs after each digit, so the 64-bit value never exceeds UINT32_MAX * 10 + 9.
        // "[4294967296]" fails on its last digit, reported at the "[".
        std::uint64_t value = 0;
        while (IsDigit(peek())) {
            value = value * 10 + (peek() - u'0');
            if (value > UINT32_MAX) {
                fail("Index too large", stepStart);
            }
            ++pos_;
        }
        return static_cast<std::uint32_t>(value);
    }

    void closeBracket() {
        if (peek() != u']') {
            failFound("Expected \"]\"");
        }
        ++pos_;
    }

    void skipSpaces() {
        while (peek() == u' ') {
            ++pos_;
        }
    }

    // A bracket of jq or JSONPath: an index or a quoted name, with pos_ on "[".
    void bracket(bool singleQuotes) {
        const std::size_t open = pos_;
        ++pos_;
        skipSpaces();
        const char16_t c = peek();
        // Single-quoted names are taken only for JSONPath; in jq a "'" falls through to the index
        // error below.
        if (c == u'"' || (singleQuotes && c == u'\'')) {
            steps_.push_back(PathStep::member(quoted()));
            skipSpaces();
            closeBracket();
            return;
        }
        if (c == u'*' || c == u'?' || c == u':') {
            fail("Wildcards, filters and slices select many nodes; a path leads to one", pos_);
        }
        // A "-" is let through so that index() reports "Indices count from 0".
        if (!IsDigit(c) && c != u'-') {
            failFound("Expected an index or a quoted name after \"[\"");
        }
        // index() expects pos_ on "[" and skips the spaces again itself.
        pos_ = open;
        steps_.push_back(PathStep::element(index()));
    }

    // A string in quotes, with the escapes of JSON (and \' in single quotes), pos_ on the
    // opening quote.
    std::u16string quoted() {
        const std::size_t start = pos_;
        const char16_t quote = text_[pos_++];
        std::u16string out;
        for (;;) {
            if (atEnd()) {
                fail("Unterminated string", start);
            }
            const char16_t c = text_[pos_++];
            if (c == quote) {
                return out;
            }
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd()) {
                fail("Unterminated string", start);
            }
            const std::size_t escape = pos_ - 1;
            switch (const char16_t e = text_[pos_++]) {
                case u'"':
                case u'\'':
                case u'\\':
                case u'/':
                    out += e;
                    break;
                case u'b':
                    out += u'\b';
                    break;
                case u'f':
                    out += u'\f';
                    break;
                case u'n':
                    out += u'\n';
                    break;
                case u'r':
                    out += u'\r';
                    break;
                case u't':
                    out += u'\t';
                    break;
                case u'u':
                    out += hexUnit(escape);
                    break;
                default:
                    fail("Unknown escape", escape);
            }
        }
    }

    char16_t hexUnit(std::size_t escape) {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(peek());
            if (digit < 0) {
                fail("Expected four hexadecimal digits after \\u", escape);
            }
            value = value * 16 + static_cast<unsigned>(digit);
            ++pos_;
        }
        return static_cast<char16_t>(value);
    }

    // features[3].properties.name; a root array's elements start with "[".
    void reader() {
        // Empty text gives no steps, which is the top. Text that starts with "[" has no leading
        // member, as for a root array's elements. "features[3].properties" gives member
        // "features", element 3, member "properties".
        if (atEnd()) {
            return;
        }
        if (peek() != u'[') {
            steps_.push_back(PathStep::member(plainName()));
        }
        for (;;) {
            while (peek() == u'[') {
                steps_.push_back(PathStep::element(index()));
            }
            if (atEnd()) {
                return;
            }
            if (peek() != u'.') {
                failFound("Expected \".\" or \"[\" after \"]\"");
            }
            ++pos_;
            steps_.push_back(PathStep::member(plainName()));
        }
    }

    // A name after "." in jq or JSONPath: up to the next "." or "[", or in double quotes.
    void dottedName(bool jsonPath) {
        // `dot` is the position of the "." before the name; for jq's first step pos_ is 1, so
        // `dot` is 0.
        const std::size_t dot = pos_ - 1;
        if (peek() == u'"') {
            steps_.push_back(PathStep::member(quoted()));
            return;
        }
        // Refuses JSONPath's recursive descent, as in "$..a".
        if (jsonPath && peek() == u'.') {
            fail("\"..\" selects many nodes; a path leads to one", dot);
        }
        std::u16string name = plainName(true);
        if (jsonPath && name == u"*") {
            fail("Wildcards select many nodes; a path leads to one", dot + 1);
        }
        // Reached by jq's "a..b", by a trailing ".", or by a name that starts with a quote
        // character this form does not take.
        if (name.empty()) {
            fail("Expected a name after \".\"", dot);
        }
        steps_.push_back(PathStep::member(std::move(name)));
    }

    // jq: "." alone is the whole document; ".[0]" and ".a.[0]" index as ".a[0]" does.
    void jq() {
        // pathFormOf guarantees a leading "."; "." alone leaves no steps and so names the whole
        // document.
        pos_ = 1;
        if (atEnd()) {
            return;
        }
        // The first step follows the leading "." directly: ".[0]" or ".a".
        if (peek() == u'[') {
            bracket(false);
        } else {
            dottedName(false);
        }
        steps();
    }

    void jsonPath() {
        // "$" alone gives no steps; after it, every step must begin with "." or "[".
        pos_ = 1;
        steps();
    }

    // The steps after the first of jq and JSONPath, which differ in JSONPath's single quotes
    // and in jq's ".[".
    void steps() {
        // text_[0] is "." or "$" here. "$" turns on single-quoted brackets and the refusals of
        // ".." and "*".
        const bool jsonPath = text_[0] == u'$';
        while (!atEnd()) {
            if (peek() == u'[') {
                bracket(jsonPath);
            } else if (peek() == u'.') {
                ++pos_;
                // jq's ".[" after a step, so ".a.[0]" parses the same as ".a[0]".
                if (!jsonPath && peek() == u'[') {
                    bracket(false);
                } else {
                    dottedName(jsonPath);
                }
            } else {
                failFound("Expected \".\" or \"[\"");
            }
        }
    }

    // RFC 6901: "/"-separated tokens; a token of digits may be a member or an index.
    void pointer() {
        // The text starts with "/". Each pass skips one "/" and reads a token up to the next one,
        // so "/" gives one empty-named member and "/a/" gives "a" and "".
        while (!atEnd()) {
            ++pos_;
            std::u16string token;
            while (!atEnd() && peek() != u'/') {
                const char16_t c = text_[pos_++];
                if (c != u'~') {
                    token += c;
                } else if (peek() == u'0') {
                    token += u'~';
                    ++pos_;
                } else if (peek() == u'1') {
                    token += u'/';
                    ++pos_;
                } else {
                    fail("\"~\" must be followed by 0 or 1", pos_ - 1);
                }
            }
            steps_.push_back(pointerStep(std::move(token)));
        }
    }

    // Only a canonical number becomes MemberOrIndex: "0", or up to ten digits with no leading
    // zero, within UINT32_MAX. It keeps both the token and its value, so the step can match either
    // a member or an index. "007", "1a" and "4294967296" stay members.
    static PathStep pointerStep(std::u16string token) {
        const bool number = !token.empty() && token.size() <= 10 &&
                            (token == u"0" || (token[0] != u'0' && IsDigit(token[0])));
        if (!number) {
            return PathStep::member(std::move(token));
        }
        std::uint64_t value = 0;
        for (const char16_t c : token) {
            if (!IsDigit(c)) {
                return PathStep::member(std::move(token));
            }
            value = value * 10 + (c - u'0');
        }
        if (value > UINT32_MAX) {
            return PathStep::member(std::move(token));
        }
        return {PathStep::Kind::MemberOrIndex, std::move(token), static_cast<std::uint32_t>(value)};
    }

    std::u16string_view text_;
    std::size_t pos_ = 0;
    std::vector<PathStep> steps_;
};

// A name jq and JSONPath take after "." without quotes.
bool isIdentifier(std::u16string_view name) {
    // Takes "_", digits after the first unit, ASCII letters and any unit from 0x80 up, so
    // non-ASCII names pass and "$" does not. Keywords are not checked.
    if (name.empty() || IsDigit(name[0])) {
        return false;
    }
    for (const char16_t c : name) {
        if (!(IsDigit(c) || c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
              c >= 0x80)) {
            return false;
        }
    }
    return true;
}

std::u16string quote(std::u16string_view name, char16_t mark) {
    std::u16string out(1, mark);
    for (const char16_t c : name) {
        if (c == mark || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c < 0x20) {
            constexpr char16_t kHex[] = u"0123456789abcdef";
            out += u"\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += c;
        }
    }
    out += mark;
    return out;
}

}  // namespace

// "$" counts as JSONPath only alone or before "." or "["; "$x" is a reader name. Empty text is the
// reader form, which gives no steps.
PathForm pathFormOf(std::u16string_view text) {
    if (text.starts_with(u'.')) {
        return PathForm::Jq;
    }
    if (text.starts_with(u'/')) {
        return PathForm::Pointer;
    }
    if (text == u"$" || text.starts_with(u"$.") || text.starts_with(u"$[")) {
        return PathForm::JsonPath;
    }
    return PathForm::Reader;
}

// Throws Exception for malformed text.
std::vector<PathStep> parsePathSteps(std::u16string_view text) {
    return StepParser(text).parse(pathFormOf(text));
}

// `first` matters only to the reader form and to jq's bracket: a jq path must open with ".", so a
// first non-identifier is written ".[\"q r\"]". writeReaderPath passes out.empty() as `first`.
// Index steps are never written here.
std::u16string memberStepText(PathForm form, std::u16string_view name, bool first) {
    switch (form) {
        case PathForm::Reader:
            return (first ? std::u16string() : std::u16string(u".")) + std::u16string(name);
        case PathForm::Jq:
            if (isIdentifier(name)) {
                return u"." + std::u16string(name);
            }
            return (first ? u".[" : u"[") + quote(name, u'"') + u"]";
        case PathForm::JsonPath:
            return isIdentifier(name) ? u"." + std::u16string(name)
                                      : u"[" + quote(name, u'\'') + u"]";
        case PathForm::Pointer:
            break;
    }
    // Pointer steps always begin with "/" and escape "~" and "/" unit by unit, as pointer()
    // decodes them.
    std::u16string out = u"/";
    for (const char16_t c : name) {
        if (c == u'~') {
            out += u"~0";
        } else if (c == u'/') {
            out += u"~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tarvo
