/*
 * Implements a lenient pull reader for JSON text held as UTF-16 units or UTF-8 bytes, read either
 * as one root value or as records, one value per line. Each Read yields one token: ReadToken skips
 * white space, then dispatches on expect_, which says what may come next, to readers of values,
 * member names, closings and comments. Each of those sets token_, value_ and expect_; containers
 * push the enclosing level on stack_ and extend path_. The window on the text reader's buffer runs
 * from tok_, the token's start, which ReadMoreInput keeps across refills, through cur_ to end_,
 * which in record mode stops at the line's LF. Failures throw EJsonReaderException with line and
 * position counted only then; in record mode ReadRecord catches them, notes the failure and skips
 * the line.
 */
#include "platform/json/json_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/digits.h"
#include "platform/json/char_classes.h"
#include "platform/json/json_number.h"
#include "platform/json/lane_scan.h"
#include "platform/json/text_units.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace tarvo {

namespace {

// A message naming the character found: "<what>: <c>."
std::string Found(const char* what, char16_t c) {
    std::string message = what;
    message += ": ";
    appendUtf8(message, std::u16string_view(&c, 1));
    message += '.';
    return message;
}

template <typename Unit>
void AppendIndex(BasicUnitBuffer<Unit>& path, std::int64_t index) {
    // Built backwards from the buffer's end: "[", a "-", at most 20 digits and "]" take 23 of its
    // 24 units. StartContainer writes "[-1]" before an array's first element.
    Unit text[24];
    Unit* d = std::end(text);
    *--d = u']';
    const bool negative = index < 0;
    d = writeDecimalBackwards(d, static_cast<std::uint64_t>(negative ? -index : index));
    if (negative) {
        *--d = u'-';
    }
    *--d = u'[';
    path.append(d, static_cast<std::size_t>(std::end(text) - d));
}

// The characters a value may start with.
bool StartsValue(char16_t c) {
    return c == u'{' || c == u'[' || c == u'"' || c == u'\'' || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u't' || c == u'f' || c == u'n' || c == u'u' ||
           c == u'N' || c == u'I';
}

constexpr const char* kAdditionalText =
    "Additional text encountered after finished reading JSON content";
constexpr const char* kUnexpectedValue = "Unexpected character encountered while parsing value";
constexpr const char* kUnterminatedComment = "Unexpected end while parsing comment.";
constexpr const char* kConstructorEnd = "Unexpected end while parsing constructor.";
constexpr const char* kConstructorChar = "Unexpected character while parsing constructor";

}  // namespace

namespace {

std::string readerMessage(const std::string& what, std::u16string_view path, std::int64_t line,
                          std::int64_t position) {
    std::string message = what;
    message += " Path '";
    appendUtf8(message, path);
    message += "', line ";
    message += std::to_string(line);
    message += ", position ";
    message += std::to_string(position);
    message += '.';
    return message;
}

}  // namespace

EJsonReaderException::EJsonReaderException(const std::string& what, std::u16string_view path,
                                           std::int64_t line, std::int64_t position,
                                           bool valueOnLaterLine)
    : Exception(readerMessage(what, path, line, position)),
      what_(what),
      path_(path),
      line_(line),
      position_(position),
      valueOnLaterLine_(valueOnLaterLine) {}

template <typename Unit>
BasicJsonTextReader<Unit>::BasicJsonTextReader(BasicTextReader<Unit>& input, TextForm form)
    : input_(input), records_(form == TextForm::Records) {
    cur_ = input_.Data();
    tok_ = cur_;
    end_ = inputEnd_ = cur_ + input_.Size();
    // A reader holding the whole text never finds more: asking it would only cost a count
    // of lines over text that is never released.
    exhausted_ = inputExhausted_ = input.HoldsWholeText();
    // The records form a level of their own at position -1, so the first record StartRecord
    // numbers is 0. end_ is clipped to the first line at once.
    if (records_) {
        current_ = TLevel{TContainer::Records, -1, 0};
        expect_ = TExpect::RecordStart;
        LimitToLine(cur_);
    }
}

template <typename Unit>
BasicJsonTextReader<Unit>::BasicJsonTextReader(BasicTextReader<Unit>& input, RecordsStart start,
                                               std::shared_ptr<RecordFailures> failures)
    : BasicJsonTextReader(input, TextForm::Records) {
    // Numbering resumes at start.record, as StartRecord increments the position before using it;
    // lines are counted on from start.line.
    current_.position = start.record - 1;
    recordCount_ = start.record;
    lines_.line = start.line;
    failures_ = std::move(failures);
}

template <typename Unit>
BasicJsonTextReader<Unit>::~BasicJsonTextReader() {
    input_.Close();
}

template <typename Unit>
std::size_t BasicJsonTextReader<Unit>::Depth() const {
    // In record mode the records level counts: a record's scalar value is at depth 1, and a member
    // of a record's object at depth 2.
    return stack_.size() + (current_.type == TContainer::None ? 0 : 1);
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::Read() {
    if (records_) {
        return ReadRecord();
    }
    return ReadToken();
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::ReadRecord() {
    // Once the records are read, the records' level is gone: reading on finds nothing.
    if (current_.type == TContainer::None && expect_ == TExpect::Ended) {
        return false;
    }
    for (;;) {
        try {
            if (ReadToken()) {
                return true;
            }
            // After a failed record, FailRecord sets closing_ to the count of containers left
            // open. Each call here closes one of them, innermost first, with its end token, until
            // only the records level remains. kEnds follows the order of TContainer.
            if (closing_ != 0) {
                static constexpr TJsonToken kEnds[] = {
                    TJsonToken::None, TJsonToken::EndObject, TJsonToken::EndArray,
                    TJsonToken::EndConstructor, TJsonToken::None};
                --closing_;
                EndContainer(kEnds[static_cast<int>(current_.type)]);
                return true;
            }
            // The line ran out inside a container. This throws, the catch below notes the record's
            // failure, and the following passes close the containers.
            if (current_.type != TContainer::Records) {
                FailAtEnd("Unexpected end of line while reading the record.");
            }
            // At the end of the input the line count is taken for endLine_ and the level reset, so
            // Depth gives 0 and, by the check above, every later Read gives false.
            if (!NextLine()) {
                TLineCount where = lines_;
                CountLines(where, input_.Data(), cur_);
                endLine_ = where.line;
                current_ = TLevel{TContainer::None, -1, 0};
                path_.resize(0);
                expect_ = TExpect::Ended;
                token_ = TJsonToken::None;
                value_.SetEmpty();
                return false;
            }
        } catch (const EJsonReaderException& error) {
            FailRecord(error);
        }
    }
}

// False when nothing more can be read: the input is exhausted, which ends the reading, or,
// read as records, the line.
template <typename Unit>
[[gnu::always_inline]] inline bool BasicJsonTextReader<Unit>::ReadToken() {
    for (;;) {
        // In record mode the end of the buffer window is only the end of the line: expect_ stays
        // for ReadRecord, which judges whether the line ended properly.
        if (expect_ == TExpect::Ended || !SkipWhiteSpace()) {
            if (!records_) {
                expect_ = TExpect::Ended;
                token_ = TJsonToken::None;
                value_.SetEmpty();
            }
            return false;
        }
        const Unit c = *cur_;
        // A comment is a token of its own wherever a token may stand. It leaves expect_ as it was,
        // so what follows reads as if the comment were absent.
        if (c == u'/') {
            ReadComment();
            return true;
        }
        switch (expect_) {
            case TExpect::Member:
                return ReadMember(c);
            case TExpect::Separator:
                // A comma is passed on the spot, and what it separates is read next.
                if (c == u',') {
                    ++cur_;
                    // After a comma an object expects a member name and an array an element. A
                    // constructor expects an argument, while after a record a comma is extra text.
                    expect_ = current_.type == TContainer::Object  ? TExpect::Member
                              : current_.type == TContainer::Array ? TExpect::Element
                                                                   : AfterOtherComma();
                    continue;
                }
                [[fallthrough]];
            case TExpect::Nothing:
                ReadClosing(c);
                return true;
            case TExpect::RecordStart:
                return ReadRecordValue(c);
            default:
                return ReadValue(c);
        }
    }
}

// A comma in a constructor, or after a record, which ends its line's value.
template <typename Unit>
auto BasicJsonTextReader<Unit>::AfterOtherComma() -> TExpect {
    if (current_.type == TContainer::Records) {
        Fail(Found(kAdditionalText, u','), cur_ - 1);
    }
    return TExpect::Argument;
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::ReadRecordValue(Unit c) {
    // The record is numbered before its value is read, so a failing value already carries its path
    // "[k]".
    StartRecord();
    return ReadValue(c);
}

// Numbers the line's record: its path is "[k]".
template <typename Unit>
void BasicJsonTextReader<Unit>::StartRecord() {
    ++current_.position;
    path_.resize(0);
    AppendIndex(path_, current_.position);
    lineNumbered_ = true;
    recordCount_ = current_.position + 1;
}

// Notes the failed line, which counts as a record, and passes over the rest of it; the
// containers it opened are closed next.
template <typename Unit>
void BasicJsonTextReader<Unit>::FailRecord(const EJsonReaderException& error) {
    // A line can fail before any value is read, in a comment at its start for instance; numbering
    // it here still gives it a record number.
    if (!lineNumbered_) {
        StartRecord();
    }
    // The records level lies at the bottom of the stack while containers are open, and is current
    // otherwise.
    const TLevel& records = stack_.empty() ? current_ : stack_.front();
    failures_->add({records.position, error.Line(), error.Position(), error.What()});
    closing_ = stack_.size();
    // Passes the rest of the line. With tok_ at end_ the text reader may release all it holds, and
    // LimitToLine then looks for the LF in what is read next. exhausted_ becomes true at that LF
    // or at the end of the input.
    while (!exhausted_) {
        cur_ = tok_ = end_;
        ReadMoreInput();
    }
    cur_ = tok_ = end_;
    // Raise left expect_ at Ended. With the line used up, ReadToken now finds nothing, and
    // ReadRecord closes the open containers before moving to the next line.
    expect_ = TExpect::Separator;
}

// Moves past the LF that ends the line; false at the end of the input.
template <typename Unit>
bool BasicJsonTextReader<Unit>::NextLine() {
    // Reached only when the line's reading ran out, so end_ at inputEnd_ means no LF followed and
    // the input is exhausted. A final LF leads to an empty line, which yields no record, since
    // only a value numbers one.
    if (end_ == inputEnd_) {
        return false;
    }
    cur_ = tok_ = end_ + 1;
    lineNumbered_ = false;
    expect_ = TExpect::RecordStart;
    LimitToLine(cur_);
    return true;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::LimitToLine(const Unit* from) {
    const Unit* lf = inputEnd_;
    if constexpr (sizeof(Unit) == 1) {
        // Every byte of a record is looked at once more here: memchr does it fastest. An
        // empty buffer may have no address at all, which memchr must not be given.
        const void* found =
            from == inputEnd_ ? nullptr
                              : std::memchr(from, '\n', static_cast<std::size_t>(inputEnd_ - from));
        if (found != nullptr) {
            lf = static_cast<const Unit*>(found);
        }
    } else {
        lf = std::find(from, inputEnd_, Unit{u'\n'});
    }
    end_ = lf;
    // The line is complete once an LF bounds it, even if more input follows; without an LF only
    // the end of the input completes it.
    exhausted_ = lf != inputEnd_ || inputExhausted_;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::NoteRootEnd() {
    // Lines are counted from the buffer's start on top of lines_, the count for the released text.
    // Raise compares with this line to flag a second value on a later line.
    TLineCount where = lines_;
    CountLines(where, input_.Data(), cur_);
    rootEndLine_ = where.line;
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::ReadValue(Unit c) {
    // Strings and numbers, most values, are told apart before the switch: a jump through
    // its table is harder to foresee when value kinds alternate.
    if (c == u'"') {
        ReadString(c);
        Scalar(TJsonToken::String);
        return true;
    }
    // Unsigned wraparound turns units below "0" large, so one comparison tests for "0" to "9".
    if (static_cast<Unit>(c - u'0') < 10) {
        ReadNumber();
        return true;
    }
    switch (c) {
        case u'\'':
            ReadString(c);
            Scalar(TJsonToken::String);
            return true;
        case u'{':
            ++cur_;
            StartContainer(TContainer::Object, TJsonToken::StartObject);
            value_.SetEmpty();
            expect_ = TExpect::Member;
            return true;
        case u'[':
            ++cur_;
            StartContainer(TContainer::Array, TJsonToken::StartArray);
            value_.SetEmpty();
            expect_ = TExpect::Element;
            return true;
        case u',':
            // An empty slot; the comma stays to separate it from what follows.
            if (expect_ == TExpect::RootValue || expect_ == TExpect::RecordStart) {
                break;
            }
            value_.SetEmpty();
            Scalar(TJsonToken::Undefined);
            return true;
        case u']':
            // "]" as a value closes the array only where an element may stand, right after "[" or
            // after a comma. So "[1,]" ends cleanly while "{a:]}" fails.
            if (expect_ != TExpect::Element) {
                break;
            }
            ++cur_;
            EndContainer(TJsonToken::EndArray);
            return true;
        case u')':
            // ")" as a value closes only an empty argument list; after a comma the expectation is
            // Argument and it fails.
            if (expect_ != TExpect::FirstArgument) {
                break;
            }
            ++cur_;
            EndContainer(TJsonToken::EndConstructor);
            return true;
        case u't':
            ReadLiteral(u"true", "Error parsing boolean value.");
            value_.SetBoolean(true);
            Scalar(TJsonToken::Boolean);
            return true;
        case u'f':
            ReadLiteral(u"false", "Error parsing boolean value.");
            value_.SetBoolean(false);
            Scalar(TJsonToken::Boolean);
            return true;
        case u'n':
            // "n" starts either "null" or "new": the second unit decides, and Available may have
            // to refill first to see it.
            tok_ = cur_;
            if (!Available(1)) {
                FailAtEnd("Error parsing null value.");
            }
            if (cur_[1] == u'e') {
                ReadConstructor();
                return true;
            }
            if (cur_[1] != u'u') {
                Fail("Error parsing null value.", cur_ + 1);
            }
            ReadLiteral(u"null", "Error parsing null value.");
            value_.SetEmpty();
            Scalar(TJsonToken::Null);
            return true;
        case u'u':
            ReadLiteral(u"undefined", "Error parsing undefined value.");
            value_.SetEmpty();
            Scalar(TJsonToken::Undefined);
            return true;
        case u'N':
            ReadLiteral(u"NaN", "Cannot read NaN value.");
            value_.SetDouble(std::numeric_limits<double>::quiet_NaN());
            Scalar(TJsonToken::Float);
            return true;
        case u'I':
            ReadLiteral(u"Infinity", "Cannot read Infinity value.");
            value_.SetDouble(std::numeric_limits<double>::infinity());
            Scalar(TJsonToken::Float);
            return true;
        case u'-':
            tok_ = cur_;
            // "-I" can only start "-Infinity"; any other "-" is left to the number reader.
            if (Available(1) && cur_[1] == u'I') {
                ReadLiteral(u"-Infinity", "Cannot read -Infinity value.");
                value_.SetDouble(-std::numeric_limits<double>::infinity());
                Scalar(TJsonToken::Float);
                return true;
            }
            ReadNumber();
            return true;
        case u'.':
            ReadNumber();
            return true;
        default:
            break;
    }
    Fail(Found(kUnexpectedValue, CharAt(cur_)), cur_);
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::ReadMember(Unit c) {
    // "}" closes the object right after "{" or after a comma, so a trailing comma is accepted.
    if (c == u'}') {
        ++cur_;
        EndContainer(TJsonToken::EndObject);
        return true;
    }
    if (c == u'"' || c == u'\'') {
        ReadString(c);
    } else if (IsNameChar(CharAt(cur_))) {
        ReadUnquotedName();
    } else {
        Fail(Found("Invalid property identifier character", CharAt(cur_)), cur_);
    }
    if (!SkipWhiteSpace()) {
        FailAtEnd("Unexpected end after property name. Expected ':'.");
    }
    if (*cur_ != u':') {
        Fail(Found("Invalid character after parsing property name. Expected ':' but got",
                   CharAt(cur_)),
             cur_);
    }
    ++cur_;
    // The path is cut back to the object's own and the name appended: "b" at the root, "a.b"
    // within an object at "a".
    path_.resize(current_.pathStart);
    if (current_.pathStart != 0) {
        path_ += u'.';
    }
    path_.append(value_.AsString());
    token_ = TJsonToken::PropertyName;
    expect_ = TExpect::MemberValue;
    return true;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadClosing(Unit c) {
    // After the root value, or a record's, nothing but white space and comments may follow.
    if (expect_ == TExpect::Nothing) {
        // Notes whether the extra text could start a second value; Raise passes this on when it
        // also lies on a later line.
        anotherValue_ = StartsValue(c);
        Fail(Found(kAdditionalText, CharAt(cur_)), cur_);
    }
    TContainer closes = TContainer::None;
    TJsonToken token = TJsonToken::None;
    switch (c) {
        case u'}':
            closes = TContainer::Object;
            token = TJsonToken::EndObject;
            break;
        case u']':
            closes = TContainer::Array;
            token = TJsonToken::EndArray;
            break;
        case u')':
            closes = TContainer::Constructor;
            token = TJsonToken::EndConstructor;
            break;
        default:
            if (current_.type == TContainer::Records) {
                Fail(Found(kAdditionalText, CharAt(cur_)), cur_);
            }
            Fail(Found("After parsing a value an unexpected character was encountered",
                       CharAt(cur_)),
                 cur_);
    }
    // A bracket of the wrong kind: "[1}" reports that EndObject is not valid for closing Array. At
    // a record's level it is extra text instead.
    if (closes != current_.type) {
        if (current_.type == TContainer::Records) {
            Fail(Found(kAdditionalText, CharAt(cur_)), cur_);
        }
        static constexpr const char* kTokens[] = {"", "EndObject", "EndArray", "EndConstructor"};
        static constexpr const char* kTypes[] = {"None", "Object", "Array", "Constructor"};
        Fail(std::string("JsonToken ") + kTokens[static_cast<int>(closes)] +
                 " is not valid for closing JsonType " + kTypes[static_cast<int>(current_.type)] +
                 ".",
             cur_);
    }
    ++cur_;
    EndContainer(token);
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::SkipWhiteSpace() {
    // Tokens mostly follow each other directly, or after one space.
    const Unit* p = cur_;
    if (p != end_ && *p == u' ') {
        ++p;
    }
    // Accepts at once a visible ASCII unit, with one space before it or none. Tabs, line breaks,
    // control units and anything beyond ASCII take the full scan.
    if (p != end_ && *p > u' ' && *p < 0x80) {
        cur_ = p;
        return true;
    }
    return SkipWhiteSpaceRun();
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::SkipWhiteSpaceRun() {
    for (;;) {
        // Scanned in a local, which the compiler keeps in a register.
        const Unit* p = cur_;
        const Unit* const end = end_;
#if defined(__SSE2__)
        // Indentation comes in runs: pass ASCII blanks sixteen bytes at a time.
        constexpr std::ptrdiff_t kStep = 16 / sizeof(Unit);
        while (end - p >= kStep) {
            const unsigned mask = BlankBytes(p);
            if (mask != 0xFFFF) {
                // countr_one counts the blank bytes before the first other one. Dividing by the
                // unit size gives units, and an odd count rounds down to the unit whose byte ended
                // the run.
                p += std::countr_one(mask) / sizeof(Unit);
                // Not an ASCII blank, so the run ends here unless it is white space beyond
                // ASCII.
                if (*p < 0x80) {
                    cur_ = p;
                    return true;
                }
                break;
            }
            p += kStep;
        }
#endif
        while (p < end) {
            const Unit c = *p;
            if (c > u' ') {
                // Beyond ASCII the whole character is decoded and, if it is white space, stepped
                // over by its size in units.
                if (c < 0x80 || !IsWhiteSpace(CharAt(p))) {
                    cur_ = p;
                    return true;
                }
                p += CharSize(p);
                continue;
            }
            // Control units other than tab to CR stop the run and are left for the caller to
            // reject.
            if (c != u' ' && (c < 0x09 || c > 0x0D)) {
                cur_ = p;
                return true;
            }
            ++p;
        }
        cur_ = tok_ = p;
        if (!Refill()) {
            return false;
        }
    }
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadMoreInput() {
    const Unit* data = input_.Data();
    const std::size_t size = input_.Size();
    // consumed is everything before the token's start, which the text reader may release. scanned
    // is how far past it cur_ got, restored against the new buffer.
    const auto consumed = static_cast<std::size_t>(tok_ - data);
    const auto scanned = static_cast<std::size_t>(cur_ - tok_);
    countedTo_ = nullptr;
    TLineCount counted = lines_;
    // lines_ is the line and column at the buffer's start, so the text that may be released is
    // counted first, and the count is taken only if it is released.
    CountLines(counted, data, tok_);
    // A string value borrowed from the buffer would dangle once the buffer moves, so it is copied
    // now.
    value_.KeepString();
    bool more = false;
    try {
        more = input_.ReadMore(consumed);
    } catch (...) {
        // The text reader failed (undecodable bytes) and may have moved its buffer
        // already: nothing more can be read.
        expect_ = TExpect::Ended;
        exhausted_ = inputExhausted_ = true;
        cur_ = tok_ = end_ = inputEnd_ = input_.Data();
        throw;
    }
    // A reader that finds nothing more may or may not have released the characters.
    const bool released = more || (consumed != 0 && input_.Size() + consumed == size);
    if (released) {
        lines_ = counted;
        released_ += consumed;
    }
    data = input_.Data();
    // The token keeps its place: at the new buffer's start when the text before it was released,
    // else at the same offset.
    tok_ = data + (released ? 0 : consumed);
    cur_ = tok_ + scanned;
    inputEnd_ = data + input_.Size();
    inputExhausted_ = !more;
    if (records_) {
        LimitToLine(cur_);
    } else {
        end_ = inputEnd_;
        exhausted_ = inputExhausted_;
    }
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::Refill() {
    while (cur_ == end_ && !exhausted_) {
        ReadMoreInput();
    }
    return cur_ < end_;
}

template <typename Unit>
bool BasicJsonTextReader<Unit>::Available(std::size_t ahead) {
    // True when cur_[ahead] can be read, reading on as needed; Available(0) asks for one unit.
    while (static_cast<std::size_t>(end_ - cur_) <= ahead && !exhausted_) {
        ReadMoreInput();
    }
    return static_cast<std::size_t>(end_ - cur_) > ahead;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadString(Unit quote) {
    const Unit* const start = cur_ + 1;
    // Stops at the closing quote or at a backslash, as the parts loop takes any other stop before
    // end_ for an escape; end_ when neither is in the buffer.
    const Unit* const p = FindQuoteOrEscape(start, end_, quote);
    if (p != end_ && *p == quote) {
        // Most strings hold no escape and lie whole in the buffer: the value shows them
        // there, and is copied only if the buffer is to change before the next token.
        tok_ = cur_;
        value_.SetBorrowedString(
            std::basic_string_view<Unit>(start, static_cast<std::size_t>(p - start)));
        cur_ = p + 1;
        return;
    }
    ReadStringInParts(quote);
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadStringInParts(Unit quote) {
    BasicUnitBuffer<Unit>& text = value_.StartString();
    tok_ = cur_;
    // The string's start as an offset into the whole input: released_ counts the units released
    // before this buffer.
    partsStart_ = released_ + static_cast<std::uint64_t>(tok_ - input_.Data());
    ++cur_;
    // A high surrogate from a \u escape, waiting for its low half.
    char16_t high = 0;
    for (;;) {
        const Unit* run = cur_;
        const Unit* const p = FindQuoteOrEscape(cur_, end_, quote);
        cur_ = p;
        if (p != run) {
            // A high surrogate followed by plain text is unpaired and becomes U+FFFD.
            if (high != 0) {
                AppendUnit(text, u'\uFFFD');
                high = 0;
            }
            text.append(run, static_cast<std::size_t>(p - run));
        }
        if (cur_ == end_) {
            // What was read of the string is in its value: the text reader may release it,
            // so that a long string is not also held in the reader's buffer.
            tok_ = cur_;
            // Refilling here may release what was read, as the string's units are already in its
            // value.
            if (!Refill()) {
                FailAtEnd(Found("Unterminated string. Expected delimiter", quote));
            }
            continue;
        }
        if (*cur_ == quote) {
            ++cur_;
            partsEnd_ = TokenEnd();
            if (high != 0) {
                AppendUnit(text, u'\uFFFD');
            }
            return;
        }
        // A backslash as the last unit in the buffer: reading on shows its escape letter.
        if (!Available(1)) {
            FailAtEnd(Found("Unterminated string. Expected delimiter", quote));
        }
        const Unit escape = cur_[1];
        if (escape == u'u') {
            char16_t unit = 0;
            // The four hex digits stand at cur_[2] to cur_[5]. A refill moves cur_ with the
            // buffer, so these offsets stay valid.
            for (std::size_t i = 2; i < 6; ++i) {
                if (!Available(i)) {
                    FailAtEnd("Unexpected end while parsing Unicode escape sequence.");
                }
                const int digit = HexDigit(cur_[i]);
                if (digit < 0) {
                    Fail(Found("Invalid Unicode escape sequence, expected a hexadecimal digit but "
                               "got",
                               CharAt(cur_ + i)),
                         cur_ + i);
                }
                unit = static_cast<char16_t>(unit << 4 | digit);
            }
            cur_ += 6;
            if (high != 0) {
                if (isLowSurrogate(unit)) {
                    AppendPair(text, high, unit);
                    high = 0;
                    continue;
                }
                AppendUnit(text, u'\uFFFD');
                high = 0;
            }
            if (isHighSurrogate(unit)) {
                high = unit;
            } else if (isLowSurrogate(unit)) {
                AppendUnit(text, u'\uFFFD');
            } else {
                AppendUnit(text, unit);
            }
            continue;
        }
        Unit meant;
        switch (escape) {
            case u'"':
            case u'\'':
            case u'/':
            case u'\\':
                meant = escape;
                break;
            case u'b':
                meant = u'\b';
                break;
            case u'f':
                meant = u'\f';
                break;
            case u'n':
                meant = u'\n';
                break;
            case u'r':
                meant = u'\r';
                break;
            case u't':
                meant = u'\t';
                break;
            default: {
                // An unknown escape such as "\x" fails at its letter with "Bad JSON escape
                // sequence: \x."
                const char16_t bad[] = {u'\\', CharAt(cur_ + 1)};
                std::string message = "Bad JSON escape sequence: ";
                appendUtf8(message, std::u16string_view(bad, 2));
                message += '.';
                Fail(message, cur_ + 1);
            }
        }
        if (high != 0) {
            AppendUnit(text, u'\uFFFD');
            high = 0;
        }
        text += meant;
        cur_ += 2;
    }
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadUnquotedName() {
    tok_ = cur_;
    // tok_ stays at the name's start, so refills keep its units in the buffer until the name is
    // copied.
    for (;;) {
        while (cur_ < end_ && IsNameChar(CharAt(cur_))) {
            cur_ += CharSize(cur_);
        }
        if (cur_ < end_) {
            break;
        }
        if (!Refill()) {
            FailAtEnd("Unexpected end while parsing unquoted property name.");
        }
    }
    // A name must be followed directly by ":" or white space: "a-b:" fails at "-".
    if (*cur_ != u':' && !IsWhiteSpace(CharAt(cur_))) {
        Fail(Found("Invalid JavaScript property identifier character", CharAt(cur_)), cur_);
    }
    value_.StartString().assign(tok_, static_cast<std::size_t>(cur_ - tok_));
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadNumber() {
    // tok_ stays at the number's start through refills, so its whole text is still in the buffer
    // for ClassifyJsonNumber.
    tok_ = cur_;
    if (ReadSimpleNumber()) {
        return;
    }
    for (;;) {
        // Collects the wide set of number characters, hex letters, "x", signs and "." included,
        // and leaves judging the text to ClassifyJsonNumber.
        while (cur_ < end_ && IsNumberChar(*cur_)) {
            ++cur_;
        }
        if (cur_ < end_ || !Refill()) {
            break;
        }
    }
    // A character that cannot follow a number fails here: "12z" fails at "z". "12abc", all number
    // characters, reaches the classifier and fails as not a valid number.
    CheckNumberEnd();
    const std::basic_string_view<Unit> text(tok_, static_cast<std::size_t>(cur_ - tok_));
    const TJsonNumber number = ClassifyJsonNumber(text);
    switch (number.kind) {
        case TJsonNumber::Kind::Int32:
            value_.SetInt32(static_cast<std::int32_t>(number.integer));
            Scalar(TJsonToken::Integer);
            return;
        case TJsonNumber::Kind::Int64:
            value_.SetInt64(number.integer);
            Scalar(TJsonToken::Integer);
            return;
        case TJsonNumber::Kind::Double:
            value_.SetDouble(number.real);
            Scalar(TJsonToken::Float);
            return;
        case TJsonNumber::Kind::Invalid:
            break;
    }
    // Texts longer than 64 units are shown cut, with "..." before the closing quote.
    constexpr std::size_t kShown = 64;
    std::string message = "Input string '";
    AppendToMessage(message, text.substr(0, kShown));
    message += text.size() > kShown ? "...' is not a valid number." : "' is not a valid number.";
    Fail(message, tok_);
}

// Integers of up to 18 digits, and decimals without exponent whose digits make at most
// 2^53, are read on the spot: one exact division by a power of ten rounds them correctly.
// Anything else, or a number reaching the end of the buffer, goes the general way.
template <typename Unit>
bool BasicJsonTextReader<Unit>::ReadSimpleNumber() {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                              1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                              1e14, 1e15, 1e16, 1e17, 1e18};
    const Unit* p = cur_;
    const Unit* const end = end_;
    const bool negative = *p == u'-';
    if (negative) {
        ++p;
    }
    std::uint64_t digits = 0;
    const Unit* const first = p;
    // Past 19 digits the sum wraps, but the digit counts below reject such numbers before digits
    // is used.
    while (p < end && static_cast<Unit>(*p - u'0') < 10) {
        digits = digits * 10 + static_cast<unsigned>(*p - u'0');
        ++p;
    }
    // Nineteen digits still fit in 64 bits unsigned; ids and hashes often have that many.
    // A number read here ends where a separator, a bracket, a comment or white space
    // follows; whatever else follows is left to the general way, which reads it on or
    // says what is wrong.
    const auto integerDigits = static_cast<std::size_t>(p - first);
    if (integerDigits > 19) {
        return false;
    }
    if (p < end && *p == u'.') {
        const Unit* const fraction = ++p;
        while (p < end && static_cast<Unit>(*p - u'0') < 10) {
            digits = digits * 10 + static_cast<unsigned>(*p - u'0');
            ++p;
        }
        const auto allDigits = integerDigits + static_cast<std::size_t>(p - fraction);
        // Exact: a value of at most 2^53 and a power of ten up to 1e18 are both doubles without
        // error, so one division rounds correctly, as "12.25" gives 1225 / 1e2. "1.5e3" fails the
        // end test and goes the general way.
        if (allDigits == 0 || allDigits > 18 || digits > std::uint64_t{1} << 53 ||
            !(p < end ? EndsNumberInAscii(*p) : exhausted_)) {
            return false;
        }
        const double magnitude =
            static_cast<double>(digits) / kPowersOfTen[static_cast<std::size_t>(p - fraction)];
        cur_ = p;
        value_.SetDouble(negative ? -magnitude : magnitude);
        Scalar(TJsonToken::Float);
        return true;
    }
    constexpr std::uint64_t kLargestPositive = (std::uint64_t{1} << 63) - 1;
    // An integer needs a digit and must fit 64 bits, 2^63 when negative. "-9223372036854775808" is
    // read here, while "9999999999999999999" goes the general way and becomes a float.
    if (integerDigits == 0 || !(p < end ? EndsNumberInAscii(*p) : exhausted_) ||
        digits > kLargestPositive + (negative ? 1 : 0)) {
        return false;
    }
    cur_ = p;
    // Negated in unsigned arithmetic, so 2^63 becomes the smallest int64 value.
    const auto v = static_cast<std::int64_t>(negative ? 0 - digits : digits);
    if (v >= INT32_MIN && v <= INT32_MAX) {
        value_.SetInt32(static_cast<std::int32_t>(v));
    } else {
        value_.SetInt64(v);
    }
    Scalar(TJsonToken::Integer);
    return true;
}

// What may follow a number: white space, ",", a closing bracket, a comment's "/", or the end.
template <typename Unit>
void BasicJsonTextReader<Unit>::CheckNumberEnd() {
    if (cur_ < end_) {
        const Unit c = *cur_;
        if (!EndsNumberInAscii(c) && (c < 0x80 || !IsWhiteSpace(CharAt(cur_)))) {
            Fail(Found("Unexpected character encountered while parsing number", CharAt(cur_)),
                 cur_);
        }
    }
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadLiteral(std::u16string_view word, const char* error) {
    tok_ = cur_;
    // The first unit was matched by ReadValue's dispatch, so comparing starts at the second. The
    // words are ASCII, so UTF-8 and UTF-16 units compare alike.
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (!Available(i)) {
            FailAtEnd(error);
        }
        if (cur_[i] != word[i]) {
            Fail(error, cur_ + i);
        }
    }
    cur_ += word.size();
    // A separator must follow: white space, ",", "]", "}", a comment, ")" in a constructor,
    // or the end of the input.
    if (!Available(0)) {
        // The end of the input, or of a record's line, ends the literal as well.
        return;
    }
    const Unit c = *cur_;
    if (c == u',' || c == u']' || c == u'}' || IsWhiteSpace(CharAt(cur_)) ||
        (c == u')' && current_.type == TContainer::Constructor) ||
        (c == u'/' && Available(1) && (cur_[1] == u'/' || cur_[1] == u'*'))) {
        return;
    }
    Fail(error, cur_);
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadConstructor() {
    // "ne" has been seen at cur_.
    if (!Available(2)) {
        FailAtEnd(kConstructorEnd);
    }
    // "new" must be followed by white space, a name, optional white space and "(": "new Date(1)"
    // opens a constructor whose value is the name "Date".
    if (cur_[2] != u'w') {
        Fail(Found(kConstructorChar, CharAt(cur_ + 2)), cur_ + 2);
    }
    cur_ += 3;
    if (!Available(0)) {
        FailAtEnd(kConstructorEnd);
    }
    if (!IsWhiteSpace(CharAt(cur_))) {
        Fail(Found(kConstructorChar, CharAt(cur_)), cur_);
    }
    if (!SkipWhiteSpace()) {
        FailAtEnd(kConstructorEnd);
    }
    // A constructor's name is made of the characters of an unquoted member name.
    tok_ = cur_;
    for (;;) {
        while (cur_ < end_ && IsNameChar(CharAt(cur_))) {
            cur_ += CharSize(cur_);
        }
        if (cur_ < end_) {
            break;
        }
        if (!Refill()) {
            FailAtEnd(kConstructorEnd);
        }
    }
    if (cur_ == tok_) {
        Fail(Found(kConstructorChar, CharAt(cur_)), cur_);
    }
    // Copied before the white space is skipped, as skipping may refill and move the buffer.
    value_.StartString().assign(tok_, static_cast<std::size_t>(cur_ - tok_));
    if (!SkipWhiteSpace()) {
        FailAtEnd(kConstructorEnd);
    }
    if (*cur_ != u'(') {
        Fail(Found(kConstructorChar, CharAt(cur_)), cur_);
    }
    ++cur_;
    // The name stays in value_ for the StartConstructor token; StartContainer does not clear it,
    // unlike the "{" and "[" cases in ReadValue.
    StartContainer(TContainer::Constructor, TJsonToken::StartConstructor);
    expect_ = TExpect::FirstArgument;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::ReadComment() {
    tok_ = cur_;
    if (!Available(1)) {
        FailAtEnd(kUnterminatedComment);
    }
    const Unit kind = cur_[1];
    if (kind == u'*') {
        cur_ += 2;
        for (;;) {
            while (cur_ < end_ && *cur_ != u'*') {
                ++cur_;
            }
            if (cur_ == end_) {
                if (!Refill()) {
                    FailAtEnd(kUnterminatedComment);
                }
                continue;
            }
            if (!Available(1)) {
                FailAtEnd(kUnterminatedComment);
            }
            if (cur_[1] == u'/') {
                break;
            }
            ++cur_;
        }
        // tok_ stayed at the "/", so the comment's text is still in the buffer after any refill.
        value_.StartString().assign(tok_ + 2, static_cast<std::size_t>(cur_ - tok_ - 2));
        cur_ += 2;
    } else if (kind == u'/') {
        cur_ += 2;
        for (;;) {
            // A line comment stops before CR or LF, which are left as white space; in record mode
            // end_ also stops it at the LF.
            while (cur_ < end_ && *cur_ != u'\n' && *cur_ != u'\r') {
                ++cur_;
            }
            if (cur_ < end_ || !Refill()) {
                break;
            }
        }
        // An empty "//" that ends the input fails as unterminated. A "//" followed by text, or by
        // a line break, is accepted.
        if (cur_ == end_ && cur_ == tok_ + 2) {
            FailAtEnd(kUnterminatedComment);
        }
        value_.StartString().assign(tok_ + 2, static_cast<std::size_t>(cur_ - tok_ - 2));
    } else {
        Fail(Found("Error parsing comment. Expected: *, got", CharAt(cur_ + 1)), cur_ + 1);
    }
    token_ = TJsonToken::Comment;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::StartContainer(TContainer type, TJsonToken token) {
    // The container first takes its index in the enclosing array. In "[[", the outer path "[-1]"
    // becomes "[0]", and the inner level appends its own "[-1]", giving "[0][-1]".
    NextIndex();
    if (current_.type != TContainer::None) {
        stack_.push_back(current_);
    }
    // pathStart is the path's length before this level's own part, to which EndContainer cuts it
    // back.
    current_ = TLevel{type, -1, path_.size()};
    if (type == TContainer::Object) {
        if (!path_.empty()) {
            path_ += u'.';
        }
    } else {
        AppendIndex(path_, -1);
    }
    token_ = token;
}

template <typename Unit>
void BasicJsonTextReader<Unit>::EndContainer(TJsonToken token) {
    path_.resize(current_.pathStart);
    token_ = token;
    value_.SetEmpty();
    // The stack can be empty here only in single-value mode, since in record mode the records
    // level lies below every record's container.
    if (stack_.empty()) {
        current_ = TLevel{TContainer::None, -1, 0};
        expect_ = TExpect::Nothing;
        NoteRootEnd();
    } else {
        current_ = stack_.back();
        stack_.pop_back();
        expect_ = TExpect::Separator;
    }
}

template <typename Unit>
[[gnu::always_inline]] inline void BasicJsonTextReader<Unit>::Scalar(TJsonToken token) {
    NextIndex();
    token_ = token;
    if (current_.type == TContainer::None) [[unlikely]] {
        expect_ = TExpect::Nothing;
        NoteRootEnd();
    } else {
        expect_ = TExpect::Separator;
    }
}

template <typename Unit>
void BasicJsonTextReader<Unit>::NextIndex() {
    if (current_.type != TContainer::Array && current_.type != TContainer::Constructor) {
        return;
    }
    // Records are numbered by StartRecord and objects by member names, so only arrays and
    // constructors count here.
    ++current_.position;
    // The path ends with this level's "[n]": count n up in place, as an odometer does,
    // and write it anew only when it gains a digit.
    if (current_.position > 0) {
        // Odometer trace: "[129]" to "[130]" turns the 9 to 0 and the 2 to 3. "[99]" runs into "["
        // and is rewritten as "[100]". The first element rewrites "[-1]" as "[0]", since position
        // 0 skips this step.
        Unit* digit = path_.data() + path_.size() - 2;
        while (*digit == u'9') {
            *digit-- = u'0';
        }
        if (*digit != u'[') {
            ++*digit;
            return;
        }
    }
    path_.resize(current_.pathStart);
    AppendIndex(path_, current_.position);
}

template <typename Unit>
void BasicJsonTextReader<Unit>::Fail(const std::string& what, const Unit* at) {
    Raise(what, at, false);
}

template <typename Unit>
void BasicJsonTextReader<Unit>::FailAtEnd(const std::string& what) {
    Raise(what, end_, true);
}

template <typename Unit>
void BasicJsonTextReader<Unit>::Raise(const std::string& what, const Unit* at, bool atEnd) {
    TLineCount where = lines_;
    // In record mode the count up to the last failure is reused when this one lies at or after it,
    // so failures on many lines of one buffer are not each counted from its start. ReadMoreInput
    // clears it when the buffer moves.
    if (countedTo_ != nullptr && countedTo_ <= at) {
        where = countedLines_;
        CountLines(where, countedTo_, at);
    } else {
        CountLines(where, input_.Data(), at);
    }
    if (records_) {
        countedTo_ = at;
        countedLines_ = where;
    }
    // A position at a character is its column plus one; at the end of the text it is the column
    // itself.
    const std::int64_t position = where.column + (atEnd ? 0 : 1);
    const std::u16string path = Utf16Of(Path());
    expect_ = TExpect::Ended;
    // valueOnLaterLine holds when the text after the root looks like a value and stands on a later
    // line than the root value ended, as with documents written one after another.
    throw EJsonReaderException(what, path, where.line, position,
                               anotherValue_ && where.line > rootEndLine_);
}

template class BasicJsonTextReader<char16_t>;
template class BasicJsonTextReader<char8_t>;

}  // namespace tarvo
