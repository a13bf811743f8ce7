/*
 * Tests the pull JSON reader by reading texts token by token and turning each token and its path
 * into a short trace string, which tables of cases compare with expected traces. Input comes
 * either from a whole-string reader or from TChunkedReader, which hands out a few characters at a
 * time and overwrites the buffers it replaces, and most groups check that the chunked trace equals
 * the whole one. TraceOf calls Read until it returns false or throws, so each trace ends either
 * quietly or with the error's line and position. Other groups cover error messages and locations,
 * number classification and rounding, string escapes, deep nesting, record mode with its failure
 * list, and the written text of numbers and literals.
 */
#include "platform/json/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/string_reader.h"
#include "platform/text/utf8.h"
#include "tests/support/utf8_text.h"

namespace tarvo {
namespace {

using testing::Utf8;

// Lenient UTF-8 decoding for the test files: a malformed byte becomes U+FFFD.
std::u16string Utf16(std::string_view bytes) {
    // Decodes one sequence per step: the lead byte gives its length and payload bits, continuation
    // bytes add six bits each, and code points above U+FFFF are split into a surrogate pair.
    std::u16string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The lead byte sets the length: below 0x80 one byte, 0xC0 to 0xDF two, 0xE0 to 0xEF
        // three, 0xF0 and up four; 0x80 to 0xBF cannot start a sequence, so it gets length 0 and
        // is replaced. For example 0xC3 gives 2.
        const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        // Keeps only the lead's payload bits: all 7 for one byte, then 5, 4 or 3 low bits for
        // lengths 2, 3 and 4. For length 0 the value is unused, because ok is already false.
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        // A sequence that would run past the end counts as malformed, so a cut-off tail yields one
        // U+FFFD per byte as the loop steps through it.
        bool ok = length != 0 && i + length <= bytes.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            // Each following byte must have the form 10xxxxxx; the loop stops at the first that
            // does not.
            ok = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        if (!ok) {
            out += u'\uFFFD';
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible lead and is not swallowed.
            ++i;
            continue;
        }
        i += length;
        // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving 0xD83D, and
        // 0xF600 & 0x3FF is 0x200, giving 0xDE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// One token as a short text: "{" "}" "[" "]" "new(Name)" ")" for the containers, P(name),
// C(comment), S(string), I32(n), I64(n), F(x), true, false, null, undef; then "@path" when
// the path is not empty.
std::string Describe(const TJsonReader& reader, bool fullPath) {
    // The value is read once for every token type, and only the types that carry text or a number
    // use it.
    const TValue& v = reader.Value();
    std::string s;
    switch (reader.TokenType()) {
        case TJsonToken::StartObject:
            s = "{";
            break;
        case TJsonToken::EndObject:
            s = "}";
            break;
        case TJsonToken::StartArray:
            s = "[";
            break;
        case TJsonToken::EndArray:
            s = "]";
            break;
        case TJsonToken::StartConstructor:
            // A constructor's start token carries the constructor's name as its string value, so
            // the trace shows the name inside "new(...)".
            s = "new(" + Utf8(v.AsString()) + ")";
            break;
        case TJsonToken::EndConstructor:
            s = ")";
            break;
        case TJsonToken::PropertyName:
            s = "P(" + Utf8(v.AsString()) + ")";
            break;
        case TJsonToken::Comment:
            s = "C(" + Utf8(v.AsString()) + ")";
            break;
        case TJsonToken::String:
            s = "S(" + Utf8(v.AsString()) + ")";
            break;
        case TJsonToken::Integer:
            // Integer tokens are told apart by the value's kind, 32-bit or 64-bit, and both are
            // printed through AsInt64. For example 2147483648 shows as I64(2147483648).
            s = (v.kind() == TValue::Kind::Int32 ? "I32(" : "I64(") + std::to_string(v.AsInt64()) +
                ")";
            break;
        case TJsonToken::Float: {
            char buffer[40];
            // Seventeen significant digits tell any two doubles apart, so the rounding cases see
            // the exact parsed value: 0.1 shows as F(0.10000000000000001), and minus zero shows as
            // F(-0).
            std::snprintf(buffer, sizeof buffer, "F(%.17g)", v.AsDouble());
            s = buffer;
            break;
        }
        case TJsonToken::Boolean:
            s = v.AsBoolean() ? "true" : "false";
            break;
        case TJsonToken::Null:
            s = "null";
            break;
        case TJsonToken::Undefined:
            s = "undef";
            break;
        // "?" marks a token type that the switch does not list, so it stands out in a failed
        // comparison.
        default:
            s = "?";
            break;
    }
    const std::u16string_view path = reader.Path();
    // Without full paths, the length is always appended, "@0" included, so a deep path costs only
    // a few characters. With full paths an empty path is left out, so root tokens show no "@".
    if (!fullPath) {
        s += "@" + std::to_string(path.size());
    } else if (!path.empty()) {
        s += "@" + Utf8(path);
    }
    return s;
}

// The tokens read until the quiet end, or until the error, shown as " !line:position".
// Without full paths only their lengths are shown, for documents nested deeply.
std::string TraceOf(TJsonReader& reader, bool fullPaths = true) {
    std::string out;
    try {
        // Read returns true while a token is current and false at the quiet end; errors come only
        // as exceptions.
        while (reader.Read()) {
            if (!out.empty()) {
                out += ' ';
            }
            out += Describe(reader, fullPaths);
        }
        // After the quiet end the reader must report no current token.
        EXPECT_EQ(reader.TokenType(), TJsonToken::None);
    } catch (const EJsonReaderException& e) {
        // The error follows a space even when no token came before it, so a text that fails on its
        // first token traces as " !1:1".
        out += " !" + std::to_string(e.Line()) + ":" + std::to_string(e.Position());
    }
    return out;
}

std::string Trace(std::u16string_view text, bool fullPaths = true) {
    // TStringReader takes an owned string, so the view is copied into one.
    TStringReader input{std::u16string(text)};
    TJsonTextReader reader(input);
    return TraceOf(reader, fullPaths);
}

// A text reader that hands out the text a few characters per ReadMore, releasing what the
// JSON reader no longer needs and moving the buffer every time, as a file reader may, and
// overwriting the old one.
class TChunkedReader final : public TTextReader {
public:
    // Publishing the still-empty buffer leaves nothing to read, so the JSON reader's first
    // ReadMore brings in the first block.
    TChunkedReader(std::u16string_view text, std::size_t step) : text_(text), step_(step) {
        Publish();
    }
    // consumed is how many leading characters of the current buffer the JSON reader is done with.
    // The new buffer keeps the rest and adds up to step_ new characters.
    bool ReadMore(std::size_t consumed) override {
        EXPECT_LE(consumed, buffer_.size());
        std::u16string next = buffer_.substr(consumed);
        // next_ is the offset in text_ of the first character not yet handed out, and n is 0 once
        // the text is used up.
        const std::size_t n = std::min(step_, text_.size() - next_);
        next.append(text_, next_, n);
        next_ += n;
        // Whatever the reader still points at in the old buffer reads as garbage.
        std::fill(buffer_.begin(), buffer_.end(), u'#');
        // The old buffer now sits in next and is freed when the method returns, so any pointer the
        // JSON reader kept into it is no longer valid; it has to use data_ as published.
        buffer_.swap(next);
        // largest_ records how many characters were held at once, so tests can show that released
        // text is really dropped.
        largest_ = std::max(largest_, buffer_.size());
        Publish();
        // Returns false once nothing new was added, even if unconsumed characters are still in the
        // buffer.
        return n != 0;
    }
    // Close empties the buffer and marks the whole text as handed out; the lifetime test checks
    // that the JSON reader calls it when destroyed.
    void Close() override {
        closed_ = true;
        buffer_.clear();
        next_ = text_.size();
        Publish();
    }
    bool closed() const { return closed_; }
    // The most characters the buffer ever held.
    std::size_t largest() const { return largest_; }

private:
    // data_ and size_ are the base class's view of the buffer that the JSON reader reads; every
    // change to buffer_ must be followed by Publish.
    void Publish() {
        data_ = buffer_.data();
        size_ = buffer_.size();
    }
    // text_ is the whole input, step_ the most new characters per ReadMore, and buffer_ the
    // characters the JSON reader can see now.
    std::u16string text_;
    std::size_t step_;
    std::size_t next_ = 0;
    std::u16string buffer_;
    std::size_t largest_ = 0;
    bool closed_ = false;
};

// Reads the same way as Trace, but through blocks of step characters.
std::string ChunkedTrace(std::u16string_view text, std::size_t step, bool fullPaths = true) {
    TChunkedReader input(text, step);
    TJsonTextReader reader(input);
    return TraceOf(reader, fullPaths);
}

// name labels a failing row; trace is the expected output of Trace for input.
struct TraceCase {
    const char* name;
    const char16_t* input;
    const char* trace;
};

// Each row is checked on its own, so one bad row does not hide the others.
void CheckTraces(const std::vector<TraceCase>& cases) {
    for (const TraceCase& c : cases) {
        EXPECT_EQ(Trace(c.input), c.trace) << c.name << ": " << Utf8(c.input);
    }
}

// Every row of the table of paths at typical tokens, and the odd corners of the rules.
const std::vector<TraceCase> kPathCases = {
    {"root object", u"{\"a\":1}", "{ P(a)@a I32(1)@a }"},
    {"member object", u"{\"b\":{\"c\":1}}", "{ P(b)@b {@b P(c)@b.c I32(1)@b.c }@b }"},
    {"member array", u"{\"tags\":[1,2]}",
     "{ P(tags)@tags [@tags I32(1)@tags[0] I32(2)@tags[1] ]@tags }"},
    {"object in array", u"{\"list\":[0,0,{\"x\":1}]}",
     "{ P(list)@list [@list I32(0)@list[0] I32(0)@list[1] {@list[2] P(x)@list[2].x "
     "I32(1)@list[2].x }@list[2] ]@list }"},
    {"root array", u"[]", "[ ]"},
    {"root scalar", u"5", "I32(5)"},
    {"after the root value", u"[1] //c\n/*d*/", "[ I32(1)@[0] ] C(c) C(d)"},
    {"object in root array", u"[{\"a\":1}]", "[ {@[0] P(a)@[0].a I32(1)@[0].a }@[0] ]"},
    {"array in array", u"{\"m\":[[0,1]]}",
     "{ P(m)@m [@m [@m[0] I32(0)@m[0][0] I32(1)@m[0][1] ]@m[0] ]@m }"},
    {"constructor argument", u"{\"d\":new F(1)}", "{ P(d)@d new(F)@d I32(1)@d[0] )@d }"},
    {"dotted name", u"{\"a.b\":1}", "{ P(a.b)@a.b I32(1)@a.b }"},
    {"empty name at the root", u"{\"\":1}", "{ P() I32(1) }"},
    {"empty name in an object", u"{\"o\":{\"\":1}}", "{ P(o)@o {@o P()@o. I32(1)@o. }@o }"},
    {"member of the object named empty", u"{\"\":{\"x\":1}}", "{ P() { P(x)@x I32(1)@x } }"},
    {"names written raw", u"{\"a[0] \\\"q\\\"\":1}",
     "{ P(a[0] \"q\")@a[0] \"q\" I32(1)@a[0] \"q\" }"},
    {"comment right after [", u"{\"t\":[/*c*/1]}", "{ P(t)@t [@t C(c)@t[-1] I32(1)@t[0] ]@t }"},
    {"comment right after root [", u"[/*c*/]", "[ C(c)@[-1] ]"},
    {"comment right after { of a member", u"{\"b\":{/*c*/}}", "{ P(b)@b {@b C(c)@b. }@b }"},
    {"comment right after root {", u"{/*c*/}", "{ C(c) }"},
    {"comment after a member value", u"{\"a\":1/*c*/,/*d*/\"b\":2}",
     "{ P(a)@a I32(1)@a C(c)@a C(d)@a P(b)@b I32(2)@b }"},
    {"comment after a colon", u"{\"a\":/*c*/1}", "{ P(a)@a C(c)@a I32(1)@a }"},
    {"element after an object", u"[{},2]", "[ {@[0] }@[0] I32(2)@[1] ]"},
    {"deep mixture", u"{\"a\":[{\"b\":[[{\"c\":null}]]}]}",
     "{ P(a)@a [@a {@a[0] P(b)@a[0].b [@a[0].b [@a[0].b[0] {@a[0].b[0][0] "
     "P(c)@a[0].b[0][0].c null@a[0].b[0][0].c }@a[0].b[0][0] ]@a[0].b[0] ]@a[0].b }@a[0] ]@a "
     "}"},
    {"tenth element", u"[0,0,0,0,0,0,0,0,0,0,1]",
     "[ I32(0)@[0] I32(0)@[1] I32(0)@[2] I32(0)@[3] I32(0)@[4] I32(0)@[5] I32(0)@[6] "
     "I32(0)@[7] I32(0)@[8] I32(0)@[9] I32(1)@[10] ]"},
};

// The table shows the path rules: a name and its value share the member's path, and a container's
// start and end tokens carry the container's own path. Elements add "[i]", and a comment right
// after an opening bracket gets index -1. An empty name adds a trailing dot inside an object but
// leaves the path empty at the root, and names are put into the path unescaped.
TEST(JsonReaderPath, TypicalTokens) {
    CheckTraces(kPathCases);
}

// Each construct beyond strict JSON on its own.
const std::vector<TraceCase> kLenientCases = {
    {"line comment", u"[1,//one\n2]", "[ I32(1)@[0] C(one)@[0] I32(2)@[1] ]"},
    {"line comment ends before CR", u"[//x\r1]", "[ C(x)@[-1] I32(1)@[0] ]"},
    {"block comment", u"/*a\n*b*/{}", "C(a\n*b) { }"},
    {"empty comments", u"[/**/]//\n", "[ C()@[-1] ] C()"},
    {"line comment at the end", u"1 // x", "I32(1) C( x)"},
    {"comment after a literal", u"[true/*c*/,null//d\n]",
     "[ true@[0] C(c)@[0] null@[1] C(d)@[1] ]"},
    {"comment after a number", u"[1/*c*/]", "[ I32(1)@[0] C(c)@[0] ]"},
    {"single-quoted string", u"['a\"b']", "[ S(a\"b)@[0] ]"},
    {"single-quoted name", u"{'n':1}", "{ P(n)@n I32(1)@n }"},
    {"unquoted name", u"{a_$9:1, b :2}", "{ P(a_$9)@a_$9 I32(1)@a_$9 P(b)@b I32(2)@b }"},
    {"unquoted name of digits", u"{12:1}", "{ P(12)@12 I32(1)@12 }"},
    {"unquoted name of letters beyond ASCII", u"{\u00e9\u4e2d\u0663:1}",
     "{ P(é中٣)@é中٣ I32(1)@é中٣ }"},
    {"trailing comma in an object", u"{\"a\":1,}", "{ P(a)@a I32(1)@a }"},
    {"trailing comma in an array", u"[1,]", "[ I32(1)@[0] ]"},
    {"empty slot in the middle", u"[1,,2]", "[ I32(1)@[0] undef@[1] I32(2)@[2] ]"},
    {"empty slot first", u"[,1]", "[ undef@[0] I32(1)@[1] ]"},
    {"empty slot before a trailing comma", u"[1,,]", "[ I32(1)@[0] undef@[1] ]"},
    {"only an empty slot", u"[,]", "[ undef@[0] ]"},
    {"empty member value", u"{\"a\":,\"b\":1}", "{ P(a)@a undef@a P(b)@b I32(1)@b }"},
    {"empty last member value", u"{a :,}", "{ P(a)@a undef@a }"},
    {"undefined", u"[undefined]", "[ undef@[0] ]"},
    {"NaN and infinities", u"[NaN,Infinity,-Infinity]", "[ F(nan)@[0] F(inf)@[1] F(-inf)@[2] ]"},
    {"constructor", u"new Date(1, \"x\")", "new(Date) I32(1)@[0] S(x)@[1] )"},
    {"empty constructor", u"new F()", "new(F) )"},
    {"constructor with white space", u"new\n\tF\u00a0 ( )", "new(F) )"},
    {"constructor name beyond ASCII", u"new \u00c5\u0661()", "new(Å١) )"},
    {"constructor names with _ and $", u"[new _F$1(1), new F_G (2), new $()]",
     "[ new(_F$1)@[0] I32(1)@[0][0] )@[0] new(F_G)@[1] I32(2)@[1][0] )@[1] new($)@[2] )@[2] ]"},
    {"constructor with empty slots", u"new F(,1,,2)",
     "new(F) undef@[0] I32(1)@[1] undef@[2] I32(2)@[3] )"},
    {"nested constructors", u"[new A(new B(null))]",
     "[ new(A)@[0] new(B)@[0][0] null@[0][0][0] )@[0][0] )@[0] ]"},
    {"literal before ) in a constructor", u"new F(true)", "new(F) true@[0] )"},
    {"raw line breaks in a string", u"\"a\r\nb\"", "S(a\r\nb)"},
    {"Unicode white space", u"\u3000[\u00851\u2028,\u00a0\u202f2\u205f]\u1680\u2000\u200a",
     "[ I32(1)@[0] I32(2)@[1] ]"},
    {"ASCII white space", u"\t\n\v\f\r [ ]", "[ ]"},
    {"object values of every kind", u"{\"a\":{},\"b\":[],\"c\":\"s\",\"d\":true,\"e\":false}",
     "{ P(a)@a {@a }@a P(b)@b [@b ]@b P(c)@c S(s)@c P(d)@d true@d P(e)@e false@e }"},
};

// The table covers the lenient forms accepted beyond strict JSON. These include comments, single
// quotes, unquoted names, trailing commas, empty slots read as undefined, NaN and infinities,
// Unicode white space, and constructors whose arguments are indexed like array elements.
TEST(JsonReaderLenient, EachConstruct) {
    CheckTraces(kLenientCases);
}

// The input running out where a value, a member or a separator is expected.
const std::vector<TraceCase> kQuietEndCases = {
    {"empty", u"", ""},
    {"blank", u" \n\t", ""},
    {"comments only", u"/*a*/ // b", "C(a) C( b)"},
    {"after {", u"{", "{"},
    {"after :", u"{\"a\":", "{ P(a)@a"},
    {"after a member value", u"{\"a\":1", "{ P(a)@a I32(1)@a"},
    {"after , in an object", u"{\"a\":1,", "{ P(a)@a I32(1)@a"},
    {"after [", u"[", "["},
    {"after , in an array", u"[1,", "[ I32(1)@[0]"},
    {"after an element", u"[1", "[ I32(1)@[0]"},
    {"after (", u"new F(", "new(F)"},
    {"after , in a constructor", u"new F(1,", "new(F) I32(1)@[0]"},
    {"after ( of a constructor named $", u"new $(", "new($)"},
    {"after the root value", u"{} ", "{ }"},
    {"after a literal inside", u"[true", "[ true@[0]"},
    {"deep", u"{\"a\":[{\"b\":", "{ P(a)@a [@a {@a[0] P(b)@a[0].b"},
};

// Input that ends where a value, member or separator is expected stops Read without throwing, and
// the containers still open get no end tokens.
TEST(JsonReaderQuietEnd, EndsWithoutError) {
    CheckTraces(kQuietEndCases);
}

// After the quiet end, further calls keep returning false, with no token and an empty value.
TEST(JsonReaderQuietEnd, StaysEnded) {
    TStringReader input(u"[1");
    TJsonTextReader reader(input);
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.TokenType(), TJsonToken::None);
    EXPECT_TRUE(reader.Value().IsEmpty());
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.TokenType(), TJsonToken::None);
}

// line starts at 1. position counts UTF-16 units from the start of the line through the character
// at fault, so it is 0 right after a line break.
struct ErrorCase {
    const char16_t* input;
    const char* message;  // the message's beginning, up to its " Path '...'"
    std::int64_t line;
    std::int64_t position;
};

// Examples of locations: "[1}" fails at the "}" with 1:3. A number text of no valid form is
// reported at its first character, as "[1,5+3]" gives 1:4 at the "5". A character after a misspelt
// literal is counted in, as "[fals]" gives 1:6.
const std::vector<ErrorCase> kErrorCases = {
    // Anything but white space and comments after the root value.
    {u"{\"a\":1} x", "Additional text encountered after finished reading JSON content: x.", 1, 9},
    {u"{\"a\":1}}", "Additional text encountered after finished reading JSON content: }.", 1, 8},
    {u"[] 0", "Additional text encountered after finished reading JSON content: 0.", 1, 4},
    {u"1 2", "Additional text encountered after finished reading JSON content: 2.", 1, 3},
    {u"1,", "Additional text encountered after finished reading JSON content: ,.", 1, 2},
    // A character that cannot begin a value.
    {u"{\"a\":}", "Unexpected character encountered while parsing value: }.", 1, 6},
    {u"[}", "Unexpected character encountered while parsing value: }.", 1, 2},
    {u"[1,}", "Unexpected character encountered while parsing value: }.", 1, 4},
    {u"+1", "Unexpected character encountered while parsing value: +.", 1, 1},
    {u"True", "Unexpected character encountered while parsing value: T.", 1, 1},
    {u"[\uFEFF1]", "Unexpected character encountered while parsing value: \xEF\xBB\xBF.", 1, 2},
    {u",", "Unexpected character encountered while parsing value: ,.", 1, 1},
    {u" ,1", "Unexpected character encountered while parsing value: ,.", 1, 2},
    // A closing bracket where a value is expected.
    {u"{\"a\":]", "Unexpected character encountered while parsing value: ].", 1, 6},
    {u"]", "Unexpected character encountered while parsing value: ].", 1, 1},
    {u"[)", "Unexpected character encountered while parsing value: ).", 1, 2},
    {u"new F(1,)", "Unexpected character encountered while parsing value: ).", 1, 9},
    {u"new F(,)", "Unexpected character encountered while parsing value: ).", 1, 8},
    {u"new F(]", "Unexpected character encountered while parsing value: ].", 1, 7},
    {u"[1,,,}", "Unexpected character encountered while parsing value: }.", 1, 6},
    // A missing comma.
    {u"[1 2]", "After parsing a value an unexpected character was encountered: 2.", 1, 4},
    {u"{\"a\":1 \"b\":2}", "After parsing a value an unexpected character was encountered: \".", 1,
     8},
    {u"[\"a\"\"b\"]", "After parsing a value an unexpected character was encountered: \".", 1, 5},
    {u"[[] {}]", "After parsing a value an unexpected character was encountered: {.", 1, 5},
    // A closing bracket of the wrong kind after a value.
    {u"{\"a\":1]", "JsonToken EndArray is not valid for closing JsonType Object.", 1, 7},
    {u"[1}", "JsonToken EndObject is not valid for closing JsonType Array.", 1, 3},
    {u"[1)", "JsonToken EndConstructor is not valid for closing JsonType Array.", 1, 3},
    {u"new F(1]", "JsonToken EndArray is not valid for closing JsonType Constructor.", 1, 8},
    {u"[{}}", "JsonToken EndObject is not valid for closing JsonType Array.", 1, 4},
    // A member name not followed by ":".
    {u"{\"a\" 1}", "Invalid character after parsing property name. Expected ':' but got: 1.", 1, 6},
    {u"{\"a\"/*c*/:1}", "Invalid character after parsing property name. Expected ':' but got: /.",
     1, 5},
    {u"{a b:1}", "Invalid character after parsing property name. Expected ':' but got: b.", 1, 4},
    {u"{\"a\"", "Unexpected end after property name. Expected ':'.", 1, 4},
    {u"{\"a\" \n", "Unexpected end after property name. Expected ':'.", 2, 0},
    // A member that begins with neither a quote nor a letter, digit, "_" or "$".
    {u"{,}", "Invalid property identifier character: ,.", 1, 2},
    {u"{]", "Invalid property identifier character: ].", 1, 2},
    {u"{\"a\":1,,}", "Invalid property identifier character: ,.", 1, 8},
    {u"{-a:1}", "Invalid property identifier character: -.", 1, 2},
    {u"{\u00b2:1}", "Invalid property identifier character: \xC2\xB2.", 1, 2},
    // An unquoted name followed by anything but white space or ":".
    {u"{a-b:1}", "Invalid JavaScript property identifier character: -.", 1, 3},
    {u"{a/*c*/:1}", "Invalid JavaScript property identifier character: /.", 1, 3},
    {u"{a\"b\":1}", "Invalid JavaScript property identifier character: \".", 1, 3},
    // The end of the input inside a name, a string or a \u escape.
    {u"{abc", "Unexpected end while parsing unquoted property name.", 1, 4},
    {u"\"abc", "Unterminated string. Expected delimiter: \".", 1, 4},
    {u"['abc", "Unterminated string. Expected delimiter: '.", 1, 5},
    {u"{\"ab", "Unterminated string. Expected delimiter: \".", 1, 4},
    {u"\"ab\\", "Unterminated string. Expected delimiter: \".", 1, 4},
    {u"\"\\u12", "Unexpected end while parsing Unicode escape sequence.", 1, 5},
    // Escapes outside the list; a \u escape of characters that are not all hexadecimal.
    {u"\"\\x\"", "Bad JSON escape sequence: \\x.", 1, 3},
    {u"\"\\U0041\"", "Bad JSON escape sequence: \\U.", 1, 3},
    {u"\"\\u12G4\"", "Invalid Unicode escape sequence, expected a hexadecimal digit but got: G.", 1,
     6},
    {u"\"\\u-123\"", "Invalid Unicode escape sequence, expected a hexadecimal digit but got: -.", 1,
     4},
    // true, false, null and new misspelt or not followed by a separator.
    {u"tru", "Error parsing boolean value.", 1, 3},
    {u"trux", "Error parsing boolean value.", 1, 4},
    {u"true1", "Error parsing boolean value.", 1, 5},
    {u"[fals]", "Error parsing boolean value.", 1, 6},
    {u"[false)", "Error parsing boolean value.", 1, 7},
    {u"[true/]", "Error parsing boolean value.", 1, 6},
    {u"[true/", "Error parsing boolean value.", 1, 6},
    {u"nul", "Error parsing null value.", 1, 3},
    {u"nuLL", "Error parsing null value.", 1, 3},
    {u"nx", "Error parsing null value.", 1, 2},
    {u"n", "Error parsing null value.", 1, 1},
    {u"[n]", "Error parsing null value.", 1, 3},
    {u"[null\"\"]", "Error parsing null value.", 1, 6},
    {u"nex", "Unexpected character while parsing constructor: x.", 1, 3},
    {u"ne", "Unexpected end while parsing constructor.", 1, 2},
    {u"new1", "Unexpected character while parsing constructor: 1.", 1, 4},
    // undefined, NaN, Infinity and -Infinity misspelt.
    {u"undefine", "Error parsing undefined value.", 1, 8},
    {u"[undefinedx]", "Error parsing undefined value.", 1, 11},
    {u"Nan", "Cannot read NaN value.", 1, 3},
    {u"NULL", "Cannot read NaN value.", 1, 2},
    {u"Infinite", "Cannot read Infinity value.", 1, 8},
    {u"-Inf", "Cannot read -Infinity value.", 1, 4},
    {u"-Infinityx", "Cannot read -Infinity value.", 1, 10},
    // A number running into a foreign character, or a number text of no form.
    {u"12q", "Unexpected character encountered while parsing number: q.", 1, 3},
    {u"[1:", "Unexpected character encountered while parsing number: :.", 1, 3},
    {u"1\"", "Unexpected character encountered while parsing number: \".", 1, 2},
    {u"1a", "Input string '1a' is not a valid number.", 1, 1},
    {u"[1,5+3]", "Input string '5+3' is not a valid number.", 1, 4},
    {u"-", "Input string '-' is not a valid number.", 1, 1},
    {u"0x", "Input string '0x' is not a valid number.", 1, 1},
    {u"1.2.3", "Input string '1.2.3' is not a valid number.", 1, 1},
    {u"1e309", "Input string '1e309' is not a valid number.", 1, 1},
    {u"-1e5000", "Input string '-1e5000' is not a valid number.", 1, 1},
    {u"1e-5000", "Input string '1e-5000' is not a valid number.", 1, 1},
    {u"0e5000", "Input string '0e5000' is not a valid number.", 1, 1},
    {u"1e500", "Input string '1e500' is not a valid number.", 1, 1},
    {u"1.7976931348623159e308", "Input string '1.7976931348623159e308' is not a valid number.", 1,
     1},
    {u"-e5", "Input string '-e5' is not a valid number.", 1, 1},
    {u"0x10000000000000000", "Input string '0x10000000000000000' is not a valid number.", 1, 1},
    // Comments cut short or not begun properly.
    {u"/x", "Error parsing comment. Expected: *, got: x.", 1, 2},
    {u"[1/x]", "Error parsing comment. Expected: *, got: x.", 1, 4},
    {u"/", "Unexpected end while parsing comment.", 1, 1},
    {u"//", "Unexpected end while parsing comment.", 1, 2},
    {u"/*", "Unexpected end while parsing comment.", 1, 2},
    {u"/* abc *", "Unexpected end while parsing comment.", 1, 8},
    {u"[1] /", "Unexpected end while parsing comment.", 1, 5},
    // new not followed by a name and "(".
    {u"new", "Unexpected end while parsing constructor.", 1, 3},
    {u"new ", "Unexpected end while parsing constructor.", 1, 4},
    {u"new F", "Unexpected end while parsing constructor.", 1, 5},
    {u"new F ", "Unexpected end while parsing constructor.", 1, 6},
    {u"new/*c*/F()", "Unexpected character while parsing constructor: /.", 1, 4},
    {u"new /*c*/F()", "Unexpected character while parsing constructor: /.", 1, 5},
    {u"new F/*c*/()", "Unexpected character while parsing constructor: /.", 1, 6},
    {u"new F x", "Unexpected character while parsing constructor: x.", 1, 7},
    {u"new (1)", "Unexpected character while parsing constructor: (.", 1, 5},
    {u"new F-G()", "Unexpected character while parsing constructor: -.", 1, 6},
    {u"new _", "Unexpected end while parsing constructor.", 1, 5},
    {u"[new,1]", "Unexpected character while parsing constructor: ,.", 1, 5},
    // Lines break at LF, CR and CR LF; positions count UTF-16 units.
    {u"{\n\"a\":}", "Unexpected character encountered while parsing value: }.", 2, 5},
    {u"[1,\r\n2 x]", "After parsing a value an unexpected character was encountered: x.", 2, 3},
    {u"[\r\n\r\n}", "Unexpected character encountered while parsing value: }.", 3, 1},
    {u"[\n\r}", "Unexpected character encountered while parsing value: }.", 3, 1},
    {u"[\r\r\n\n}", "Unexpected character encountered while parsing value: }.", 4, 1},
    {u"\"ab\rc\nd", "Unterminated string. Expected delimiter: \".", 3, 1},
    {u"\"ab\n", "Unterminated string. Expected delimiter: \".", 2, 0},
    {u"[\"\U0001F600\",x]", "Unexpected character encountered while parsing value: x.", 1, 7},
    {u"/*\n\n*/ [1,/*\r\n*/ ]]",
     "Additional text encountered after finished reading JSON content: ].", 4, 5},
};

// Each case must throw a reader error. Only the start of the message is compared, because the full
// message goes on with the path, line and position.
TEST(JsonReaderError, KindLineAndPosition) {
    for (const ErrorCase& c : kErrorCases) {
        TStringReader input{std::u16string(c.input)};
        TJsonTextReader reader(input);
        try {
            while (reader.Read()) {
            }
            // Reaching this point means the whole text was read with no error, so the case fails.
            ADD_FAILURE() << "no error for " << Utf8(c.input);
        } catch (const EJsonReaderException& e) {
            const std::string message = e.what();
            // Without " Path '" in the message, find returns npos and the whole message is
            // compared.
            EXPECT_EQ(message.substr(0, message.find(" Path '")), c.message) << Utf8(c.input);
            EXPECT_EQ(e.Line(), c.line) << Utf8(c.input);
            EXPECT_EQ(e.Position(), c.position) << Utf8(c.input);
        }
    }
}

// Line breaks are counted in blocks of several characters; shifting the text moves each
// break, and each CR LF pair, across every place in such a block, whole and read in pieces.
TEST(JsonReaderError, LinesCountedWhereverTheBreaksFall) {
    for (std::size_t pad = 0; pad < 24; ++pad) {
        const std::u16string input =
            std::u16string(pad, u' ') + u"[1,\r\n2,\n\n3,\r4,\r\n\t\t5,\t\t\t\t\t\t\t\t6 x]";
        const std::string whole = Trace(input);
        EXPECT_TRUE(whole.ends_with(" !6:15")) << "pad " << pad << ": " << whole;
        // Each block size from 1 to 31 must give the same trace, the error location included.
        for (std::size_t step = 1; step <= 31; ++step) {
            EXPECT_EQ(ChunkedTrace(input, step), whole) << "pad " << pad << ", block " << step;
        }
    }
}

// Breaks are counted in small counters summed once per stretch of characters: a count
// running over many stretches, with CR LF pairs across their edges, loses none.
TEST(JsonReaderError, LinesCountedOverLongRuns) {
    std::u16string input = u"[";
    for (int i = 0; i < 200000; ++i) {
        input += u"\r\n\n";
    }
    input += u"  x]";
    const std::string expected = " !400001:3";
    EXPECT_TRUE(Trace(input).ends_with(expected)) << Trace(input);
    // The same count must come out when the text arrives in blocks of these two sizes.
    for (const std::size_t step : {std::size_t{4081}, std::size_t{262137}}) {
        EXPECT_TRUE(ChunkedTrace(input, step).ends_with(expected)) << "block " << step;
    }
}

// Texts without a CR are counted the short way, stretch by stretch: a CR LF pair whose CR
// ends one stretch and whose LF starts the next, free of CRs, is still one break.
TEST(JsonReaderError, CrLfPairAcrossCountingStretches) {
    // Moving the CR LF pair over ten offsets sets its CR and LF on either side of a stretch or
    // block edge. There are before LFs, one CR LF pair and 6000 LFs, which is before + 6001
    // breaks, so "x" is on line before + 6002 at position 1.
    for (std::size_t before = 4075; before < 4085; ++before) {
        const std::u16string input =
            u"[" + std::u16string(before, u'\n') + u"\r\n" + std::u16string(6000, u'\n') + u"x]";
        // For example before = 4075 gives " !10077:1".
        const std::string expected = " !" + std::to_string(before + 6002) + ":1";
        EXPECT_TRUE(Trace(input).ends_with(expected)) << before << ": " << Trace(input);
        for (const std::size_t step : {std::size_t{4081}, std::size_t{9000}}) {
            EXPECT_TRUE(ChunkedTrace(input, step).ends_with(expected))
                << before << ", block " << step;
        }
    }
}

// The full message is the text, then "Path '...', line L, position P."; the path is shown in UTF-8
// and also given by Path(). The path is that of the last token read: "[1,tru]" fails at 'b[0]',
// and "[12:]" fails at '' before any element exists. A null path marks input that must end
// quietly.
TEST(JsonReaderError, MessageSaysWhatAndWhere) {
    const struct {
        const char16_t* input;
        const char* message;
        const char16_t* path;
    } cases[] = {
        {u"{\"a\":}",
         "Unexpected character encountered while parsing value: }. Path 'a', line 1, position 6.",
         u"a"},
        {u"{\"b\":[1,tru]}", "Error parsing boolean value. Path 'b[0]', line 1, position 12.",
         u"b[0]"},
        {u"{\"b\":[", "", nullptr},
        {u"{\"x\":{\"y\":[}",
         "Unexpected character encountered while parsing value: }. Path 'x.y', line 1, position "
         "12.",
         u"x.y"},
        {u"[12:]",
         "Unexpected character encountered while parsing number: :. Path '', line 1, "
         "position 4.",
         u""},
        {u"{\"\u00e9\":1 2}",
         "After parsing a value an unexpected character was encountered: 2. Path '\xC3\xA9', line "
         "1, position 8.",
         u"\u00e9"},
    };
    for (const auto& c : cases) {
        TStringReader input(c.input);
        TJsonTextReader reader(input);
        try {
            while (reader.Read()) {
            }
            // No exception was thrown, which is right only for a case that expects a quiet end.
            EXPECT_EQ(c.path, nullptr) << Utf8(c.input);
        } catch (const EJsonReaderException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            // Stops the case before a null path would be compared.
            ASSERT_NE(c.path, nullptr);
            EXPECT_EQ(e.Path(), c.path);
        }
    }
}

// After an error, Read returns false and no token is current, as at the quiet end.
TEST(JsonReaderError, ReadAfterAnErrorFindsNothing) {
    TStringReader input(u"[1 2]");
    TJsonTextReader reader(input);
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    EXPECT_THROW(reader.Read(), EJsonReaderException);
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.TokenType(), TJsonToken::None);
}

// How number texts sort into tokens, and the values they hold.
const std::vector<TraceCase> kNumberCases = {
    {"small", u"42", "I32(42)"},
    {"negative", u"-7", "I32(-7)"},
    {"minus zero", u"-0", "I32(0)"},
    {"leading zeros", u"007", "I32(7)"},
    {"largest int32", u"2147483647", "I32(2147483647)"},
    {"smallest int32", u"-2147483648", "I32(-2147483648)"},
    {"above int32", u"2147483648", "I64(2147483648)"},
    {"below int32", u"-2147483649", "I64(-2147483649)"},
    {"largest int64", u"9223372036854775807", "I64(9223372036854775807)"},
    {"smallest int64", u"-9223372036854775808", "I64(-9223372036854775808)"},
    {"leading zeros before int64", u"-00009223372036854775808", "I64(-9223372036854775808)"},
    {"above int64", u"9223372036854775808", "F(9.2233720368547758e+18)"},
    {"below int64", u"-9223372036854775809", "F(-9.2233720368547758e+18)"},
    {"hexadecimal", u"0x1F", "I32(31)"},
    {"hexadecimal upper X", u"0X1f", "I32(31)"},
    {"negative hexadecimal", u"-0x10", "I32(-16)"},
    {"negative hexadecimal without 0", u"-x10", "I32(-16)"},
    {"hexadecimal pattern -1", u"0xFFFFFFFF", "I32(-1)"},
    {"hexadecimal negated pattern", u"-0xFFFFFFFF", "I32(1)"},
    {"hexadecimal nine digits", u"0x100000000", "I64(4294967296)"},
    {"hexadecimal e", u"0x1e5", "I32(485)"},
    {"hexadecimal negation wraps", u"-0x80000000", "I32(-2147483648)"},
    {"hexadecimal leading zeros", u"0x0000000000FFFFFFFF", "I32(-1)"},
    {"hexadecimal 64-bit pattern", u"0xFFFFFFFFFFFFFFFF", "I64(-1)"},
    {"hexadecimal 64-bit negation wraps", u"-0x8000000000000000", "I64(-9223372036854775808)"},
    {"float", u"1.5", "F(1.5)"},
    {"negative float", u"-1.25", "F(-1.25)"},
    {"float one", u"1.0", "F(1)"},
    {"exponent", u"1e3", "F(1000)"},
    {"exponent upper E", u"1E3", "F(1000)"},
    {"exponent with sign", u"1.5e+2", "F(150)"},
    {"rounded to nearest", u"0.1", "F(0.10000000000000001)"},
    {"only fraction", u".5", "F(0.5)"},
    {"no fraction digits", u"5.", "F(5)"},
    {"lone point", u".", "F(0)"},
    {"minus point", u"-.", "F(-0)"},
    {"minus zero float", u"-0.0", "F(-0)"},
    {"exponent without digits", u"1e", "F(1)"},
    {"exponent sign without digits", u"1e+", "F(1)"},
    {"negative exponent sign without digits", u"2E-", "F(2)"},
    {"exponent leading zeros", u"1e000000000000000001", "F(10)"},
    {"underflow to zero", u"1e-500", "F(0)"},
    {"below the exponent cap", u"1e-4999", "F(0)"},
    {"leading zeros do not count towards the cap", u"1e-0000500", "F(0)"},
    {"negative underflow", u"-1e-400", "F(-0)"},
    {"subnormal", u"4.9e-324", "F(4.9406564584124654e-324)"},
    {"half the smallest subnormal rounds to even", u"2.4703282292062327e-324", "F(0)"},
    {"just above half the smallest subnormal", u"2.4703282292062328e-324",
     "F(4.9406564584124654e-324)"},
    {"largest double", u"1.7976931348623157e308", "F(1.7976931348623157e+308)"},
    {"rounds down to the largest double", u"1.7976931348623158e308", "F(1.7976931348623157e+308)"},
    {"large but finite", u"1e308", "F(1e+308)"},
    {"many digits scaled down", u"123456789012345678901234567890e-10", "F(1.2345678901234567e+19)"},
    {"exponent in the mantissa's reach", u"0.0000000001e310", "F(1.0000000000000001e+300)"},
    {"number before a comment", u"[1//c\n]", "[ I32(1)@[0] C(c)@[0] ]"},
    {"numbers in a constructor", u"new F(1)", "new(F) I32(1)@[0] )"},
    {"numbers before white space of every kind", u"[1\v,2.5\f,3\r,4\u3000,5.5\u00A0]",
     "[ I32(1)@[0] F(2.5)@[1] I32(3)@[2] I32(4)@[3] F(5.5)@[4] ]"},
    {"number before a letter beyond ASCII", u"[1.5\u00E9]", "[ !1:5"},
    {"number before a colon", u"[12:]", "[ !1:4"},
};

// Integers within 32 bits give I32, those within 64 bits give I64, and larger ones give a Float.
// Hexadecimal digits are read as a bit pattern after leading zeros, so 0xFFFFFFFF is I32(-1) and a
// ninth digit makes I64; a minus then negates with wrap-around. An exponent with no digits is
// ignored, underflow gives 0 or -0, and "." alone gives 0.
TEST(JsonReaderNumber, Classification) {
    CheckTraces(kNumberCases);
}

// The decimal digits of 5^n, most significant first.
std::u16string PowerOfFive(int n) {
    // Digits are kept least significant first, so a carry only ever adds a digit at the back.
    std::vector<int> digits{1};  // least significant first
    for (int i = 0; i < n; ++i) {
        int carry = 0;
        for (int& d : digits) {
            // Multiplies the number by 5 digit by digit. For n = 3 the digits go 1, 5, 25, 125.
            const int v = d * 5 + carry;
            d = v % 10;
            carry = v / 10;
        }
        // The carry is at most 4, since 9 * 5 + 4 is 49, so one more digit always takes it.
        if (carry != 0) {
            digits.push_back(carry);
        }
    }
    std::u16string out;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        out += static_cast<char16_t>(u'0' + *it);
    }
    return out;
}

TEST(JsonReaderNumber, LongMantissaIsCorrectlyRounded) {
    // 2^-1075, half the smallest subnormal, written out exactly: 5^1075 / 10^1075.
    const std::u16string five = PowerOfFive(1075);
    // 5^1075 / 10^1075 is written as "0.", then enough zeros to pad the digits of 5^1075 to 1075
    // decimal places, then those digits.
    const std::u16string half = u"0." + std::u16string(1075 - five.size(), u'0') + five;
    // Exactly half the smallest subnormal is a tie and rounds to even, which is 0.
    EXPECT_EQ(Trace(half), "F(0)");
    // Zeros and a final 1 put the value just above the tie, so it rounds up to the smallest
    // subnormal; the reader must not decide on the leading digits alone.
    EXPECT_EQ(Trace(half + std::u16string(800, u'0') + u"1"), "F(4.9406564584124654e-324)");
    // 1 followed by 400 zeros is 10^400, and with e-92 it is 10^308, which is finite.
    EXPECT_EQ(Trace(u"1" + std::u16string(400, u'0') + u"e-92"), "F(1e+308)");
    // Without the exponent, 10^400 is out of range, so the number fails at its first character.
    EXPECT_EQ(Trace(u"1" + std::u16string(400, u'0')), " !1:1");
}

// String values: escapes, quotes and the surrogate rules of \u escapes.
TEST(JsonReaderString, EscapesAndSurrogates) {
    const struct {
        const char16_t* input;
        std::u16string value;
    } cases[] = {
        {u"\"abc\"", u"abc"},
        {u"'abc'", u"abc"},
        {u"\"\"", u""},
        {u"'it\"s'", u"it\"s"},
        {u"\"it's\"", u"it's"},
        {uR"("\"\'\/\\\b\f\n\r\t")", u"\"'/\\\b\f\n\r\t"},
        {uR"("\u00e9\u00E9")", u"\u00e9\u00e9"},
        {uR"("\u0000")", std::u16string(1, u'\0')},
        {uR"("\ud83d\ude00")", u"\U0001F600"},
        {uR"("\ude00")", u"\uFFFD"},
        {uR"("\ud83dx")", u"\uFFFDx"},
        {uR"("\ud83d")", u"\uFFFD"},
        {uR"("\ud83d\n")", u"\uFFFD\n"},
        {uR"("\ud83d\u0041")", u"\uFFFDA"},
        {uR"("\ud83d\ud83d\ude00")", u"\uFFFD\U0001F600"},
        {uR"("\ud83d\ud83d")", u"\uFFFD\uFFFD"},
        {uR"("\ude00\ud83d")", u"\uFFFD\uFFFD"},
        {uR"("a\ud83d b")", u"a\uFFFD b"},
        {u"\"\\ud83d\xDE00\"", u"\uFFFD\xDE00"},
        {u"\"\xD83D\xD83D x\xDE00\"", u"\xD83D\xD83D x\xDE00"},
        {u"\"tab\there\"", u"tab\there"},
        // Neighbours of the quote and the backslash in code order, at every offset of a word.
        {u"\"#!\\\\]\\\"[#\"", u"#!\\]\"[#"},
        {u"\"a#!\\\\]\\\"[#\"", u"a#!\\]\"[#"},
        {u"\"ab#!\\\\]\\\"[#\"", u"ab#!\\]\"[#"},
        {u"'abc&(\\'\\\\#'", u"abc&('\\#"},
    };
    for (const auto& c : cases) {
        TStringReader input(c.input);
        TJsonTextReader reader(input);
        // Each input is one string, so the first Read gives it and the next finds the quiet end.
        ASSERT_TRUE(reader.Read()) << Utf8(c.input);
        EXPECT_EQ(reader.TokenType(), TJsonToken::String);
        EXPECT_EQ(reader.Value().AsString(), c.value) << Utf8(c.input);
        EXPECT_FALSE(reader.Read());
    }
}

TEST(JsonReaderValue, KindsOfTheValue) {
    // The expected kinds show that start, end, null and undefined tokens carry an empty value,
    // while names, comments, strings and a constructor's name carry a String. true carries a
    // Boolean. Fourteen tokens are read in all.
    TStringReader input(u"{\"s\":\"x\",/*c*/\"n\":null,\"b\":true,\"u\":undefined,\"c\":new F()}");
    TJsonTextReader reader(input);
    std::vector<TValue::Kind> kinds;
    while (reader.Read()) {
        kinds.push_back(reader.Value().kind());
    }
    using K = TValue::Kind;
    const std::vector<K> expected = {K::Empty,  K::String, K::String,  K::String, K::String,
                                     K::Empty,  K::String, K::Boolean, K::String, K::Empty,
                                     K::String, K::String, K::Empty,   K::Empty};
    EXPECT_EQ(kinds, expected);
}

// Every input of the tables, fed a few characters at a time, gives the very same trace.
TEST(JsonReaderChunked, SameTraceForEveryBlockSize) {
    // The inputs of every table, the error inputs included, are gathered so the chunked reads meet
    // each construct and each error at every block offset.
    std::vector<std::u16string> inputs;
    for (const auto* table : {&kPathCases, &kLenientCases, &kQuietEndCases, &kNumberCases}) {
        for (const TraceCase& c : *table) {
            inputs.emplace_back(c.input);
        }
    }
    for (const ErrorCase& c : kErrorCases) {
        inputs.emplace_back(c.input);
    }
    // Adds a surrogate pair followed by a lone high surrogate, an escaped quote inside single
    // quotes, and escaped backslash, quote and slash.
    inputs.emplace_back(uR"(["\ud83d\ude00\ud83d", "\u00e9", 'a\'b', "\\\"/"])");
    // A name and a string longer than every block size tested.
    inputs.emplace_back(u"{\"long name here\": \"" + std::u16string(100, u'x') + u"\"}");
    for (const std::u16string& input : inputs) {
        // The whole read is the reference that each chunked read must match.
        const std::string whole = Trace(input);
        for (std::size_t step = 1; step <= 31; ++step) {
            // ASSERT stops at the first mismatch, so one fault does not flood the log.
            ASSERT_EQ(ChunkedTrace(input, step), whole)
                << "block size " << step << ": " << Utf8(input);
        }
    }
}

// Pieces of the table inputs glued together at random make damaged documents of every
// sort; each must read the same whole and in blocks, and must not crash.
TEST(JsonReaderChunked, SameTraceForGluedPieces) {
    // Pieces come from the valid, lenient, number and error tables, so glued texts mix good and
    // broken parts.
    std::vector<std::u16string> pieces;
    for (const auto* table : {&kPathCases, &kLenientCases, &kNumberCases}) {
        for (const TraceCase& c : *table) {
            pieces.emplace_back(c.input);
        }
    }
    for (const ErrorCase& c : kErrorCases) {
        pieces.emplace_back(c.input);
    }
    // A fixed seed makes every run glue the same texts.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::size_t bound) {
        // A linear congruential step in unsigned 32-bit arithmetic, which wraps modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper 24 bits, since the low bits of such a generator repeat quickly. bound
        // must not be 0, which the size + 1 arguments ensure.
        return static_cast<std::size_t>(seed >> 8) % bound;
    };
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        // Between one and four pieces are glued per round.
        const std::size_t count = 1 + next(4);
        for (std::size_t i = 0; i < count; ++i) {
            const std::u16string& piece = pieces[next(pieces.size())];
            const std::size_t from = next(piece.size() + 1);
            // from may equal the size, giving an empty piece, and a count past the end is clipped
            // by substr, so no call goes out of range.
            text += piece.substr(from, next(piece.size() + 1));
        }
        const std::string whole = Trace(text);
        // Small blocks of 1 to 8 characters put as many block edges as possible inside the damaged
        // parts.
        const std::size_t step = 1 + next(8);
        ASSERT_EQ(ChunkedTrace(text, step), whole) << "block size " << step << ": " << Utf8(text);
    }
}

TEST(JsonReaderChunked, TokenLongerThanManyBlocks) {
    // The string and the 5000-digit number each span many blocks of 97 characters. 5000 sevens
    // times 10^-4999 is 7.777..., with the point after the first digit.
    const std::u16string text = u"[\"" + std::u16string(100000, u'a') + u"\\n\", " +
                                std::u16string(5000, u'7') + u"e-4999]";
    TChunkedReader input(text, 97);
    TJsonTextReader reader(input);
    // The tokens are "[", the string, the number and "]", in that order.
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.Value().AsString(), std::u16string(100000, u'a') + u"\n");
    ASSERT_TRUE(reader.Read());
    // The literal is rounded to the nearest double by the compiler, and the correctly rounded
    // parse must give exactly that double.
    EXPECT_EQ(reader.Value().AsDouble(), 7.7777777777777777);
    ASSERT_TRUE(reader.Read());
    EXPECT_FALSE(reader.Read());
}

// A string's characters are copied to its value as they are read, so the text reader may
// release them: a string far longer than a block is never held whole in the input too.
TEST(JsonReaderChunked, LongStringIsReleasedAsItIsRead) {
    for (const char16_t* tail : {u"\"]", u"\\t\"]", u"\\u0041\"]"}) {
        const std::u16string text = u"[\"" + std::u16string(100000, u'a') + tail;
        TChunkedReader input(text, 97);
        TJsonTextReader reader(input);
        ASSERT_TRUE(reader.Read());
        ASSERT_TRUE(reader.Read());
        // A tail with an escape adds one character to the 100000; only the plain tail has "]" at
        // index 1.
        EXPECT_EQ(reader.Value().AsString().size(), 100001u - (tail[1] == u']'));
        // Less than four blocks held at once shows that the string's characters were released as
        // they were copied.
        EXPECT_LT(input.largest(), 4 * 97u) << Utf8(tail);
    }
}

TEST(JsonReaderLifetime, ReleasingTheReaderClosesItsInput) {
    // The input outlives the reader, so whether Close was called can be checked afterwards.
    TChunkedReader input(u"[1]", 2);
    {
        TJsonTextReader reader(input);
        EXPECT_TRUE(reader.Read());
        EXPECT_FALSE(input.closed());
    }
    EXPECT_TRUE(input.closed());
}

// A text reader whose second block cannot be decoded.
class TFailingReader final : public TTextReader {
public:
    // The first call hands out "[1, 2". Later calls drop the consumed part and publish what is
    // left before throwing, so data_ still points at live text when the error goes out.
    bool ReadMore(std::size_t consumed) override {
        if (calls_++ == 0) {
            text_ = u"[1, 2";
            data_ = text_.data();
            size_ = text_.size();
            return true;
        }
        text_.erase(0, consumed);
        data_ = text_.data();
        size_ = text_.size();
        throw EEncodingError("No mapping for the Unicode character exists");
    }
    void Close() override {}

private:
    std::u16string text_;
    int calls_ = 0;
};

TEST(JsonReaderLifetime, FailingInputEndsTheReading) {
    TFailingReader input;
    TJsonTextReader reader(input);
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    // The input's encoding error passes through Read unchanged, and from then on the reader finds
    // nothing.
    EXPECT_THROW(reader.Read(), EEncodingError);
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.TokenType(), TJsonToken::None);
}

// A million "[" must give a million StartArray tokens and then a quiet end. The time limit shows
// that the cost per token does not grow with depth.
TEST(JsonReaderDepth, MillionOpenArraysEndQuietly) {
    const std::size_t depth = 1000000;
    TStringReader input(std::u16string(depth, u'['));
    TJsonTextReader reader(input);
    const auto start = std::chrono::steady_clock::now();
    std::size_t starts = 0;
    while (reader.Read()) {
        ASSERT_EQ(reader.TokenType(), TJsonToken::StartArray);
        ++starts;
    }
    EXPECT_EQ(starts, depth);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Each level gives "{", P(a) and "}", and the integer adds one token, so there are 3 * depth + 1
// tokens. At the integer the path is depth names of one letter joined by dots, 2 * depth - 1
// characters long.
TEST(JsonReaderDepth, DeepObjectsOpenAndClose) {
    const std::size_t depth = 200000;
    std::u16string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += u"{\"a\":";
    }
    text += u"1";
    text.append(depth, u'}');
    TStringReader input(text);
    TJsonTextReader reader(input);
    std::size_t tokens = 0;
    while (reader.Read()) {
        ++tokens;
        if (reader.TokenType() == TJsonToken::Integer) {
            EXPECT_EQ(reader.Path().size(), 2 * depth - 1);
        }
    }
    EXPECT_EQ(tokens, 3 * depth + 1);
    // Once every object is closed, the path is back to empty.
    EXPECT_EQ(reader.Path(), u"");
}

// 300000 members left open, each waiting for a value, must still end quietly.
TEST(JsonReaderDepth, DeepMembersEndQuietly) {
    std::u16string text;
    for (int i = 0; i < 300000; ++i) {
        text += u"{\"a\":";
    }
    TStringReader input(text);
    TJsonTextReader reader(input);
    while (reader.Read()) {
    }
    EXPECT_EQ(reader.TokenType(), TJsonToken::None);
}

// The public JSONTestSuite cases: every valid document reads through, and nothing crashes.
TEST(JsonReaderSuite, ValidDocumentsReadCompletely) {
    // TARVO_TESTDATA_DIR is expected to be defined for the build, pointing at the test data.
    const std::filesystem::path dir = std::filesystem::path(TARVO_TESTDATA_DIR) / "JSONTestSuite";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no test data at " << dir;
    std::size_t valid = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // Files are decoded leniently, so files with malformed UTF-8 still become a text to read.
        const std::u16string text = Utf16(bytes.str());
        const std::string name = entry.path().filename().string();
        // Paths are shown only by length, since some files nest very deeply.
        const std::string trace = Trace(text, false);
        // Files whose names begin with "y" are valid documents and must read with no error; the
        // others only have to read without crashing and the same way in blocks.
        if (name[0] == 'y') {
            ++valid;
            EXPECT_EQ(trace.find(" !"), std::string::npos) << name << ": " << trace;
        }
        // Blocks of 1 and 3 characters must give the same trace as the whole read.
        for (std::size_t step : {1, 3}) {
            EXPECT_EQ(ChunkedTrace(text, step, false), trace) << name;
        }
    }
    // More than 90 valid files guards against a wrong or empty directory passing quietly.
    EXPECT_GT(valid, 90u);
}

// Read as records: the tokens, then each failed line as " ![record]line:position".
std::string RecordsTrace(TTextReader& input) {
    // In record mode each line is its own value, and each path starts with the record's index.
    TJsonTextReader reader(input, TextForm::Records);
    std::string out = TraceOf(reader);
    for (const RecordFailure& failure : reader.Failures().detailed()) {
        out += " ![" + std::to_string(failure.record) + "]" + std::to_string(failure.line) + ":" +
               std::to_string(failure.position);
    }
    // The depth must be 0 afterwards, even when a record failed inside a container.
    EXPECT_EQ(reader.Depth(), 0u);
    return out;
}

std::string RecordsTrace(std::u16string_view text) {
    TStringReader input{std::u16string(text)};
    return RecordsTrace(input);
}

// The table shows that blank lines and comment-only lines start no record, and a failed line keeps
// its index, so later records go on counting. Containers a failed line left open are closed with
// end tokens. A line break ends the record, so a text cut by a break fails that line and its rest
// is read as the next record.
const std::vector<TraceCase> kRecordCases = {
    {"objects", u"{\"a\":1}\n{\"b\":{\"c\":2}}\n",
     "{@[0] P(a)@[0].a I32(1)@[0].a }@[0] {@[1] P(b)@[1].b {@[1].b P(c)@[1].b.c I32(2)@[1].b.c "
     "}@[1].b }@[1]"},
    {"scalars, arrays, blank lines and CR LF", u"1\n\n \t\n\"x\"\r\n[2]\r\n\r\n",
     "I32(1)@[0] S(x)@[1] [@[2] I32(2)@[2][0] ]@[2]"},
    {"no LF after the last", u"1\n2", "I32(1)@[0] I32(2)@[1]"},
    {"comments alone are no record", u"// head\n1 // one\n/* c */ 2",
     "C( head) I32(1)@[0] C( one)@[0] C( c )@[0] I32(2)@[1]"},
    {"a failing line keeps what it read", u"{\"a\":1}\n{\"b\":[tru]}\n3",
     "{@[0] P(a)@[0].a I32(1)@[0].a }@[0] {@[1] P(b)@[1].b [@[1].b ]@[1].b }@[1] I32(3)@[2] "
     "![1]2:10"},
    {"a line holding only ]", u"1\n]\n2", "I32(1)@[0] I32(2)@[2] ![1]2:1"},
    {"a failing first character", u"x\n1", "I32(1)@[1] ![0]1:1"},
    {"two values on one line", u"1 2\n3", "I32(1)@[0] I32(3)@[1] ![0]1:3"},
    {"a line that ends inside its record", u"{\"a\":[1,\n2",
     "{@[0] P(a)@[0].a [@[0].a I32(1)@[0].a[0] ]@[0].a }@[0] I32(2)@[1] ![0]1:8"},
    {"a string cut at the end", u"1\n\"abc", "I32(1)@[0] ![1]2:4"},
    {"a line break inside a string", u"\"a\nb\"\n5", "I32(5)@[2] ![0]1:2 ![1]2:1"},
    {"a comment left open", u"/* c\n1", "I32(1)@[1] ![0]1:4"},
    {"empty", u"", ""},
};

TEST(JsonReaderRecords, EachLineAValue) {
    for (const TraceCase& c : kRecordCases) {
        EXPECT_EQ(RecordsTrace(c.input), c.trace) << c.name << ": " << Utf8(c.input);
    }
    // The length 5 keeps the embedded NUL, and that line fails as record 1 at its first character.
    EXPECT_EQ(RecordsTrace(std::u16string(u"1\n\0\n2", 5)), "I32(1)@[0] I32(2)@[2] ![1]2:1");
}

// Once the records are read, reading on finds nothing, also after a last line that failed.
TEST(JsonReaderRecords, StayEnded) {
    // Texts ending with an open member, with or without a last LF, and one ending after a complete
    // value.
    for (const char16_t* text : {u"1\n{\"a\":\n", u"1\n{\"a\":", u"1\n2"}) {
        TStringReader input(text);
        TJsonTextReader reader(input, TextForm::Records);
        while (reader.Read()) {
        }
        // Repeated reads after the end must not add failures.
        const std::size_t failures = reader.Failures().count();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(reader.Read()) << Utf8(text);
            EXPECT_EQ(reader.TokenType(), TJsonToken::None);
        }
        EXPECT_EQ(reader.Failures().count(), failures) << Utf8(text);
    }
}

TEST(JsonReaderRecords, SameTraceForEveryBlockSize) {
    // An extra LF after each input adds blank lines and starts the next input on its own line, so
    // one text holds all the cases.
    std::u16string input;
    for (const TraceCase& c : kRecordCases) {
        input += c.input;
        input += u'\n';
    }
    const std::string whole = RecordsTrace(input);
    for (std::size_t step = 1; step <= 31; ++step) {
        TChunkedReader chunks(input, step);
        EXPECT_EQ(RecordsTrace(chunks), whole) << "block " << step;
    }
}

// A record as long as many blocks reads as one value, as a document would.
TEST(JsonReaderRecords, LineLongerThanManyBlocks) {
    // 5000 elements of "12345," and then 0, so the last element has index 5000.
    std::u16string input = u"[";
    for (int i = 0; i < 5000; ++i) {
        input += u"12345,";
    }
    input += u"0]\n7\n";
    TChunkedReader chunks(input, 97);
    const std::string trace = RecordsTrace(chunks);
    EXPECT_TRUE(trace.ends_with("I32(0)@[0][5000] ]@[0] I32(7)@[1]")) << trace.substr(0, 200);
    // The buffer never held the whole text, so the long record was read while its earlier part was
    // released.
    EXPECT_LT(chunks.largest(), input.size());
}

TEST(JsonReaderRecords, FailureSaysWhy) {
    // The lines hold records 0, 1 and 2; record 1 has a misspelt literal and record 2 has text
    // after its value.
    TStringReader input{std::u16string(u"1\n{\"a\":tru}\n2 3\n")};
    TJsonTextReader reader(input, TextForm::Records);
    while (reader.Read()) {
    }
    const std::vector<RecordFailure> failures = reader.Failures().detailed();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].message, "Error parsing boolean value.");
    EXPECT_EQ(failures[1].message,
              "Additional text encountered after finished reading JSON content: 3.");
    EXPECT_EQ(reader.Failures().count(), 2u);
    // record(1) is the record of the second failure, which is record 2, the line "2 3".
    EXPECT_EQ(reader.Failures().record(1), 2);
}

// Records appended to a text read before take up its numbering, its lines and its failures.
TEST(JsonReaderRecords, TakeUpWhereTheTextBeforeEnded) {
    TStringReader first{std::u16string(u"1\n{bad\n")};
    TJsonTextReader before(first, TextForm::Records);
    EXPECT_EQ(TraceOf(before), "I32(1)@[0] {@[1] }@[1]");
    EXPECT_EQ(before.Records(), 2);
    EXPECT_EQ(before.EndLine(), 3);
    TStringReader more{std::u16string(u"3\nx\n")};
    TJsonTextReader after(more, {before.Records(), before.EndLine()}, before.SharedFailures());
    EXPECT_EQ(TraceOf(after), "I32(3)@[2]");
    EXPECT_EQ(after.Records(), 4);
    EXPECT_EQ(after.EndLine(), 5);
    const std::vector<RecordFailure> failures = after.Failures().detailed();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1].record, 3);
    EXPECT_EQ(failures[1].line, 4);
}

// A document followed by another value on a later line may be meant as records; one on the
// same line, or a stray bracket, is not.
TEST(JsonReaderRecords, DocumentSaysWhenAValueFollowsOnALaterLine) {
    // The error for extra text tells whether the extra value starts on a later line than the one
    // where the document ended, a line break inside a comment included. The flag is false when the
    // value is on the same line or the extra text is a stray "]".
    const struct {
        const char16_t* input;
        bool later;
    } cases[] = {
        {u"{\"a\":1}\n{\"a\":2}", true}, {u"1\n2", true},          {u"[1] /* c\n */ 2", true},
        {u"{\"a\":1} {\"a\":2}", false}, {u"{\"a\":1}\n]", false},
    };
    for (const auto& c : cases) {
        TStringReader input{std::u16string(c.input)};
        TJsonTextReader reader(input);
        try {
            while (reader.Read()) {
            }
            ADD_FAILURE() << "no error: " << Utf8(c.input);
        } catch (const EJsonReaderException& e) {
            EXPECT_EQ(e.ValueOnLaterLine(), c.later) << Utf8(c.input);
        }
    }
}

// Numbers and literals as they stand in the text, whatever the block they fall in: the
// written texts of a text's tokens joined by "|", an empty one for every other token.
std::string WrittenTrace(TTextReader& input, TextForm form) {
    // Every token adds "|", so tokens with no written text show as empty fields between bars.
    TJsonTextReader reader(input, form);
    std::string out;
    while (reader.Read()) {
        out += Utf8(reader.Written()) + "|";
    }
    return out;
}

// Numbers keep their exact spelling, such as "007", ".5" and "1e+", and true, false, null, NaN and
// the infinities have written text. undefined, strings, names and brackets have none.
TEST(JsonReaderWritten, NumbersAndLiteralsAsWritten) {
    const struct {
        const char16_t* input;
        TextForm form;
        const char* written;
    } cases[] = {
        {u"[-22.936621, 1.5e-7, 0x1F, -0x1f, 12345678901234567890, 007, .5, 5., 1e+]",
         TextForm::Document, "|-22.936621|1.5e-7|0x1F|-0x1f|12345678901234567890|007|.5|5.|1e+||"},
        {u"{\"t\": true, 'f':false, n: null, u: undefined}", TextForm::Document,
         "||true||false||null||||"},
        {u"[NaN, Infinity,-Infinity, \"1\", [2]]", TextForm::Document,
         "|NaN|Infinity|-Infinity|||2|||"},
        {u"new D(3, 4.25)", TextForm::Document, "|3|4.25||"},
        {u"42", TextForm::Document, "42|"},
        {u"1.25 // c", TextForm::Document, "1.25||"},
        {u"1\n-2.50\r\n{\"a\": 3e2}\ntrue", TextForm::Records, "1|-2.50|||3e2||true|"},
    };
    for (const auto& c : cases) {
        // Blocks of 1 to 17 characters cut the written texts at every offset, and the whole read
        // follows as a reference.
        for (std::size_t step = 1; step <= 17; ++step) {
            TChunkedReader input(c.input, step);
            EXPECT_EQ(WrittenTrace(input, c.form), c.written)
                << Utf8(c.input) << ", block " << step;
        }
        TStringReader whole{std::u16string(c.input)};
        EXPECT_EQ(WrittenTrace(whole, c.form), c.written) << Utf8(c.input);
    }
}

}  // namespace
}  // namespace tarvo
