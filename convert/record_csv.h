#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/json/json_reader.h"
#include "platform/json/text_form.h"

namespace tarvo {

// Records as a table: the elements of the array at `arrayPath` (the reader's path of the
// array, "features"; empty for a root array, or for the lines of a text read as records), one
// row each, and a column for each member path found in them, first seen first. A member of an
// object member is flattened ("user.name"); an array or a constructor, also an empty one, is a
// column whose field is its JSON text, with numbers and literals as written; a record that is
// no object is one field in the column "". Fields are UTF-8: a string's value, a number's or
// literal's text as written ("1.50", "true", "null"); an absent member, or undefined, is an
// empty field.
//
// The records are read twice: once for the columns, once for the rows.
class RecordTable {
public:
    // A row of fields, by column; empty where a record has no such member.
    using Row = std::vector<std::string>;
    // Runs after each record's row is complete with its index; what it raises ends the
    // reading.
    using TakeRow = std::function<void(const Row& row, std::uint64_t record)>;

    // Runs after each record read for its columns, with its index; what it raises ends the
    // reading.
    using RecordRead = std::function<void(std::uint64_t record)>;

    // Reads the columns of the records in `reader`; true when the array was found (in a text
    // read as records, always), as found() tells also after a failure.
    template <typename Unit>
    bool readColumns(BasicJsonReader<Unit>& reader, std::basic_string_view<Unit> arrayPath,
                     TextForm form, const RecordRead& read = {});
    // Reads the rows of the records in `reader`, the same text again, handing each to `take`.
    // A column not seen by readColumns is left out.
    template <typename Unit>
    void readRows(BasicJsonReader<Unit>& reader, std::basic_string_view<Unit> arrayPath,
                  TextForm form, const TakeRow& take);

    const std::vector<std::string>& columns() const { return columns_; }
    bool found() const { return found_; }

private:
    std::size_t column(const std::string& path, bool adding);

    std::vector<std::string> columns_;
    std::unordered_map<std::string, std::size_t> columnOf_;
    bool found_ = false;
};

// `field` as RFC 4180 writes it: in double quotes, with each double quote doubled, when it
// holds a comma, a double quote, a CR or an LF; as it is otherwise.
void appendCsvField(std::string& out, std::string_view field);
// A line of fields joined by commas and ended by CR LF.
void appendCsvLine(std::string& out, const std::vector<std::string>& fields);

}  // namespace tarvo
