#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "platform/json/json_token.h"
#include "platform/json/json_value.h"
#include "platform/json/line_count.h"
#include "platform/json/record_failures.h"
#include "platform/json/text_form.h"
#include "platform/text/text_reader.h"
#include "platform/text/unit_buffer.h"

// The JSON the readers accept: strict JSON, and beyond it
// - comments, "/* ... */" and "// ..." up to a CR or LF, read as Comment tokens wherever a
//   token may begin and after the root value, but not between a member name and its ":"
//   nor between "new" and the "(" of a constructor. An empty "//" comment may not end the
//   input.
// - white space of the whole Unicode White_Space set between tokens.
// - strings in single quotes, in which '"' stands for itself as "'" does in double quotes;
//   the escape "\'"; raw control characters and line breaks inside strings. A "\u" escape
//   of a lone surrogate reads as U+FFFD.
// - member names in single quotes, or unquoted: a run of Unicode letters and decimal digits,
//   "_" and "$", digits first too, followed by white space or ":".
// - a comma right before the "}" or "]" that closes an object or array, which is dropped.
// - empty values, read as Undefined: a comma right after "[", "(", ":" or a comma of an
//   array or constructor stands for one, so "[,1,,]" holds Undefined, 1 and Undefined.
// - the literals undefined (Undefined), NaN, Infinity and -Infinity (Float).
// - constructors: "new", white space, a name made like an unquoted member name, optional
//   white space, then "(" values separated by commas ")", with no trailing comma.
// - numbers: a run of digits, "a"-"f", "A"-"F", "x", "X", "+", "-" and ".", starting with
//   a digit, "-" or ".", and followed by white space, ",", a closing bracket, "/" or the
//   end. Its text must be one of
//     - a decimal integer, leading zeros allowed; beyond 64 bits it is read as a float.
//     - a hexadecimal integer, "0x" digits, "-0x" digits or "-x" digits ("x" in either
//       case): up to 8 significant digits make a 32-bit two's-complement pattern, up to 16
//       a 64-bit one, and "-" negates in that width, so "0xFFFFFFFF" is -1.
//     - a float, "-"? digits ("." digits)? ([eE] [+-]? digits)?, where any digit run may be
//       empty as long as a digit or the "." comes before the exponent: ".5", "5.", "." and
//       "1e+" are read. An exponent of 5000 or more, leading zeros aside, is refused; a
//       float too large for a double is an error, one too small reads as zero.
// - an input that ends where a value, a member name or a separator may stand, also an
//   empty one: the reading ends quietly, and Depth() tells how many containers are open.
//
// Read as records (JSON Lines), each line holds one value, read as above and numbered like an
// element of a root array: its path is "[k]", k counting the lines that hold a value or fail
// from 0. Blank lines and lines of comments alone are passed over. A value stops at its line's
// LF: a line that ends inside it, or holds more after it, fails. A failing line is noted in
// Failures(), the containers it left open are closed by their end tokens, and the reading goes
// on at the next line; Depth() is 0 once the text is read.

namespace tarvo {

// Malformed input met by the JSON reader. The message says what was expected and where;
// What() is its first part alone; Line() is 1-based, Position() the 1-based index of the
// offending character within its line (the line's length when the input ended there), as
// UTF-16 code units.
class EJsonReaderException : public Exception {
public:
    EJsonReaderException(const std::string& what, std::u16string_view path, std::int64_t line,
                         std::int64_t position, bool valueOnLaterLine = false);
    const std::string& What() const { return what_; }
    std::int64_t Line() const { return line_; }
    std::int64_t Position() const { return position_; }
    const std::u16string& Path() const { return path_; }
    // The text went on after its value with another value that starts on a later line than
    // the first one ended: it may be meant as records, one a line.
    bool ValueOnLaterLine() const { return valueOnLaterLine_; }

private:
    std::string what_;
    std::u16string path_;
    std::int64_t line_;
    std::int64_t position_;
    bool valueOnLaterLine_;
};

// Base of the streaming JSON readers: one token at a time, with its kind, value and path,
// whose texts are in the code units of the text read (UTF-16, or UTF-8 bytes).
template <typename Unit>
class BasicJsonReader {
public:
    virtual ~BasicJsonReader() = default;
    // Moves to the next token. False once the input is exhausted (then TokenType() is None).
    virtual bool Read() = 0;
    TJsonToken TokenType() const { return token_; }
    const BasicValue<Unit>& Value() const { return value_; }
    // The path of the current token; the view is valid until the next Read().
    virtual std::basic_string_view<Unit> Path() const = 0;
    // Objects, arrays and constructors started and not yet ended. Once Read() has returned
    // false, more than 0 means the text ended inside them.
    virtual std::size_t Depth() const = 0;
    // An Integer, Float, Boolean or Null token's text as it stands in the input ("0x1F",
    // "1.50", "true"), empty for other tokens; the view is valid until the next Read().
    virtual std::basic_string_view<Unit> Written() const = 0;

protected:
    TJsonToken token_ = TJsonToken::None;
    BasicValue<Unit> value_;
};

using TJsonReader = BasicJsonReader<char16_t>;
using TUtf8JsonReader = BasicJsonReader<char8_t>;

// The lenient JSON reader over a text reader. Over UTF-8 it reads the same tokens, paths and errors
// as over the same text in UTF-16, with texts in UTF-8; positions in messages still count UTF-16
// units. Releasing it closes the text reader it reads.
template <typename Unit>
class BasicJsonTextReader final : public BasicJsonReader<Unit> {
public:
    explicit BasicJsonTextReader(BasicTextReader<Unit>& input, TextForm form = TextForm::Document);
    // Reads `input` as records that follow those read before: the first numbered
    // `start.record` on line `start.line`, its failures added to `failures`.
    BasicJsonTextReader(BasicTextReader<Unit>& input, RecordsStart start,
                        std::shared_ptr<RecordFailures> failures);
    ~BasicJsonTextReader() override;
    BasicJsonTextReader(const BasicJsonTextReader&) = delete;
    BasicJsonTextReader& operator=(const BasicJsonTextReader&) = delete;

    bool Read() override;
    std::basic_string_view<Unit> Path() const override {
        if (current_.type == TContainer::None) {
            return {};
        }
        // At the start of a container the path is that of the container, not of its inside.
        if (token_ == TJsonToken::StartObject || token_ == TJsonToken::StartArray ||
            token_ == TJsonToken::StartConstructor) {
            return std::basic_string_view<Unit>(path_.data(), current_.pathStart);
        }
        return path_.view();
    }
    std::size_t Depth() const override;
    std::basic_string_view<Unit> Written() const override {
        switch (token_) {
            case TJsonToken::Integer:
            case TJsonToken::Float:
            case TJsonToken::Boolean:
            case TJsonToken::Null:
                return {tok_, static_cast<std::size_t>(cur_ - tok_)};
            default:
                return {};
        }
    }
    // Where the current token starts in the text and where it ends, in units from the text's
    // start.
    std::uint64_t TokenStart() const {
        // A bracket is read as a single unit, without noting where.
        if (token_ == TJsonToken::StartObject || token_ == TJsonToken::StartArray) {
            return TokenEnd() - 1;
        }
        if (token_ == TJsonToken::String && TokenEnd() == partsEnd_) {
            return partsStart_;
        }
        return released_ + static_cast<std::uint64_t>(tok_ - input_.Data());
    }
    std::uint64_t TokenEnd() const {
        return released_ + static_cast<std::uint64_t>(cur_ - input_.Data());
    }
    // The lines that failed so far, read as records; safe to read while another thread reads.
    const RecordFailures& Failures() const { return *failures_; }
    const std::shared_ptr<RecordFailures>& SharedFailures() const { return failures_; }
    // The records read, failed ones too; read it once the reading is over.
    std::int64_t Records() const { return records_ ? recordCount_ : 0; }
    // Once the reading is over: the line it ended on, where records that follow start.
    std::int64_t EndLine() const { return endLine_; }

private:
    using BasicJsonReader<Unit>::token_;
    using BasicJsonReader<Unit>::value_;

    BasicTextReader<Unit>& input_;

    // What the next characters may be.
    enum class TExpect : std::uint8_t {
        RootValue,      // the root value
        Member,         // after "{" or "," in an object: a member name or "}"
        MemberValue,    // after ":"
        Element,        // after "[" or "," in an array: a value or "]"
        FirstArgument,  // after "(": a value or ")"
        Argument,       // after "," in a constructor: a value
        Separator,      // after a value inside a container: ",", or the closing bracket
        Nothing,        // after the root value: white space and comments only
        RecordStart,    // at a line's start, read as records: a value, or nothing
        Ended,          // the input is exhausted or an error was raised
    };
    // Records: the level of the lines, read as records, which holds them as an array does.
    enum class TContainer : std::uint8_t { None, Object, Array, Constructor, Records };
    // One level of the position model. Its part of the path, from pathStart to the next
    // level's pathStart, is "." and the member name for an object, "[Position]" otherwise.
    struct TLevel {
        TContainer type;
        std::int64_t position;
        std::size_t pathStart;
    };
    bool ReadToken();
    bool ReadRecord();
    // Rare ways, kept out of the token loop.
    [[gnu::noinline]] TExpect AfterOtherComma();
    [[gnu::noinline]] bool ReadRecordValue(Unit c);
    void StartRecord();
    void FailRecord(const EJsonReaderException& error);
    bool NextLine();
    void LimitToLine(const Unit* from);
    [[gnu::cold, gnu::noinline]] void NoteRootEnd();
    bool ReadValue(Unit c);
    bool ReadMember(Unit c);
    void ReadClosing(Unit c);
    bool SkipWhiteSpace();
    bool SkipWhiteSpaceRun();
    void ReadMoreInput();
    bool Refill();
    bool Available(std::size_t ahead);
    void ReadString(Unit quote);
    void ReadStringInParts(Unit quote);
    void ReadUnquotedName();
    void ReadNumber();
    bool ReadSimpleNumber();
    void CheckNumberEnd();
    void ReadLiteral(std::u16string_view word, const char* error);
    void ReadConstructor();
    void ReadComment();
    void StartContainer(TContainer type, TJsonToken token);
    void EndContainer(TJsonToken token);
    void Scalar(TJsonToken token);
    void NextIndex();
    [[noreturn]] void Fail(const std::string& what, const Unit* at);
    [[noreturn]] void FailAtEnd(const std::string& what);
    [[noreturn]] void Raise(const std::string& what, const Unit* at, bool atEnd);

    const Unit* cur_ = nullptr;
    // Where the reading stops: the end of what is buffered or, read as records, the current
    // line's LF when it is buffered.
    const Unit* end_ = nullptr;
    // The start of the token being read: it stays buffered when more text is read.
    const Unit* tok_ = nullptr;
    // Nothing more to read before end_: the input is exhausted, or the line's LF is at end_.
    bool exhausted_ = false;
    const Unit* inputEnd_ = nullptr;
    bool inputExhausted_ = false;
    // The units released from the front of the input's buffer so far.
    std::uint64_t released_ = 0;
    // Where the last string read in parts started and ended: it let its start go.
    std::uint64_t partsStart_ = 0;
    std::uint64_t partsEnd_ = 0;
    const bool records_;
    // Read as records: the line has its record number; end tokens still to hand out for the
    // containers a failed line left open.
    bool lineNumbered_ = false;
    std::int64_t recordCount_ = 0;
    std::size_t closing_ = 0;
    std::shared_ptr<RecordFailures> failures_ = std::make_shared<RecordFailures>();
    std::int64_t endLine_ = 1;
    // The line the root value ended on, and whether the failure being raised is another value
    // after it.
    std::int64_t rootEndLine_ = 0;
    bool anotherValue_ = false;
    TExpect expect_ = TExpect::RootValue;
    TLevel current_{TContainer::None, -1, 0};
    std::vector<TLevel> stack_;
    BasicUnitBuffer<Unit> path_;
    TLineCount lines_;  // up to input_.Data(): what went before may have been released
    // Read as records, where the last failure was counted to, so that the next is counted
    // from there rather than from the buffer's start; null once the buffer moved.
    const Unit* countedTo_ = nullptr;
    TLineCount countedLines_;
};

extern template class BasicJsonTextReader<char16_t>;
extern template class BasicJsonTextReader<char8_t>;

using TJsonTextReader = BasicJsonTextReader<char16_t>;
using TUtf8JsonTextReader = BasicJsonTextReader<char8_t>;

}  // namespace tarvo
