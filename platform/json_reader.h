#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/exception.h"
#include "platform/json_token.h"
#include "platform/json_value.h"
#include "platform/text_reader.h"

namespace tarvo {

// Malformed input met by the JSON reader. The message says what was expected and where;
// Line() is 1-based, Position() the 1-based index of the offending character within its
// line (the line's length when the input ended there), as UTF-16 code units.
class EJsonReaderException : public Exception {
public:
    EJsonReaderException(const std::string& message, std::u16string_view path, std::int64_t line,
                         std::int64_t position);
    std::int64_t Line() const { return line_; }
    std::int64_t Position() const { return position_; }
    const std::u16string& Path() const { return path_; }

private:
    std::u16string path_;
    std::int64_t line_;
    std::int64_t position_;
};

// Base of the streaming JSON readers: one token at a time, with its kind, value and path.
class TJsonReader {
public:
    virtual ~TJsonReader() = default;
    // Moves to the next token. False once the input is exhausted (then TokenType() is None).
    virtual bool Read() = 0;
    TJsonToken TokenType() const { return token_; }
    const TValue& Value() const { return value_; }
    // The path of the current token; the view is valid until the next Read().
    virtual std::u16string_view Path() const = 0;

protected:
    TJsonToken token_ = TJsonToken::None;
    TValue value_;
};

// The lenient JSON reader over a text reader (see json_reader.cpp for the syntax).
// Releasing it closes the text reader it reads.
class TJsonTextReader final : public TJsonReader {
public:
    explicit TJsonTextReader(TTextReader& input);
    ~TJsonTextReader() override;
    TJsonTextReader(const TJsonTextReader&) = delete;
    TJsonTextReader& operator=(const TJsonTextReader&) = delete;

    bool Read() override;
    std::u16string_view Path() const override;

private:
    TTextReader& input_;
    // The reader's own state is declared by its implementation below this line.
};

}  // namespace tarvo
