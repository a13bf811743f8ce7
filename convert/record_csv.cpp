/*
 * Turns records in JSON text into CSV. RecordFields walks the reader's tokens to the records and
 * hands out each member as a flattened path with its UTF-8 text, then signals the end of each
 * record. RecordTable runs that walk twice over the same text. The first walk adds a column for
 * each new path and sets found_. The second fills a row sized to those columns and hands it out,
 * dropping any path the first walk never saw. appendCsvField and appendCsvLine then write the rows
 * as CSV lines.
 */
#include "convert/record_csv.h"

#include <utility>

#include "convert/json_text.h"

namespace tarvo {

namespace {

// Reads the records of one text and hands out their fields: `field(path, text)` for each
// member, then `end()` after each record. Nesting is followed on stacks of its own, so a
// deeply nested record costs memory, not the call stack.
template <typename Unit>
class RecordFields {
public:
    RecordFields(BasicJsonReader<Unit>& reader, std::basic_string_view<Unit> arrayPath,
                 TextForm form)
        : reader_(reader), arrayPath_(arrayPath), records_(form == TextForm::Records) {}

    // Sets `found` once the records are found.
    template <typename Field, typename End>
    void run(bool& found, Field&& field, End&& end) {
        // In a text read as records, the records start at depth 0 and are found from the first
        // token. Otherwise found stays false until the array is met.
        found = records_;
        // Containers open outside the records, and the depth the records lie at.
        std::size_t depth = 0;
        std::size_t recordDepth = records_ ? 0 : kNoDepth;
        while (next()) {
            const TJsonToken token = reader_.TokenType();
            // A token at the records' depth begins a record or ends their array. readRecord
            // consumes the whole record, so depth is left unchanged here.
            if (depth == recordDepth) {
                if (token == TJsonToken::EndArray) {
                    return;  // the array of records ended
                }
                const bool more = readRecord(token, field);
                // end() runs even when the text ended inside the record, so a cut-off last record
                // still yields the fields read so far.
                end();
                if (!more) {
                    return;
                }
                continue;
            }
            // Only the first matching array is taken. Its records lie one level below the depth at
            // which it opens, which the increment below reaches, so its first element is read as a
            // record. For example, with an empty arrayPath a root "[" at depth 0 sets recordDepth
            // to 1.
            if (token == TJsonToken::StartArray && recordDepth == kNoDepth &&
                (arrayPath_.empty() ? depth == 0 : reader_.Path() == arrayPath_)) {
                found = true;
                recordDepth = depth + 1;
            }
            if (opensContainer(token)) {
                ++depth;
            } else if (closesContainer(token) && depth > 0) {
                --depth;
            }
        }
    }

private:
    // The value recordDepth holds while the array of records is not yet found.
    static constexpr std::size_t kNoDepth = static_cast<std::size_t>(-1);

    bool next() { return nextToken(reader_); }

    // Reads the record starting with `token`; false when the text ended inside it.
    template <typename Field>
    bool readRecord(TJsonToken token, Field& field) {
        if (token != TJsonToken::StartObject) {
            std::string text;
            const bool more = valueText(token, text);
            if (token != TJsonToken::Undefined) {
                field(std::string(), text);
            }
            return more;
        }
        // The member paths of the objects open in the record, each the start of the next.
        std::string path;
        // Each entry is the length of path from which the members of an open object start. For
        // {"user":{"name":1}}, prefixes gain 5 after "user." and the member path becomes
        // "user.name".
        std::vector<std::size_t> prefixes{0};
        while (!prefixes.empty()) {
            if (!next()) {
                return false;
            }
            const TJsonToken member = reader_.TokenType();
            // Inside an object, only a member name or the object's end follows a value, so any
            // other token closes the innermost object. The record ends when the outermost object
            // closes.
            if (member != TJsonToken::PropertyName) {
                prefixes.pop_back();  // the object's end
                continue;
            }
            // Cutting back to the prefix drops the previous sibling's name before this one is
            // appended.
            path.resize(prefixes.back());
            appendAsUtf8(path, reader_.Value().AsString());
            if (!next()) {
                return false;
            }
            const TJsonToken value = reader_.TokenType();
            if (value == TJsonToken::StartObject) {
                path += '.';
                prefixes.push_back(path.size());
                continue;
            }
            std::string text;
            const bool more = valueText(value, text);
            if (value != TJsonToken::Undefined) {
                field(path, text);
            }
            if (!more) {
                return false;
            }
        }
        return true;
    }

    // The field of a value starting with `token` (none for undefined); false when the text
    // ended inside it.
    bool valueText(TJsonToken token, std::string& text) {
        switch (token) {
            case TJsonToken::Undefined:
                return true;
            case TJsonToken::String:
                appendAsUtf8(text, reader_.Value().AsString());
                return true;
            case TJsonToken::StartArray:
            case TJsonToken::StartConstructor:
            case TJsonToken::StartObject:
                return appendJsonText(reader_, token, text);
            default:
                // Numbers and literals keep the text as the document writes them, such as "1.50"
                // or "true".
                appendAsUtf8(text, reader_.Written());
                return true;
        }
    }

    BasicJsonReader<Unit>& reader_;
    std::basic_string_view<Unit> arrayPath_;
    bool records_;
};

}  // namespace

std::size_t RecordTable::column(const std::string& path, bool adding) {
    const auto found = columnOf_.find(path);
    if (found != columnOf_.end()) {
        return found->second;
    }
    // An unknown path during the second walk gets columns_.size(), an index past the row, which
    // readRows then drops.
    if (!adding) {
        return columns_.size();
    }
    // The map gives each path its index into columns_, so both containers grow together and
    // columns keep first-seen order.
    columnOf_.emplace(path, columns_.size());
    columns_.push_back(path);
    return columns_.size() - 1;
}

template <typename Unit>
bool RecordTable::readColumns(BasicJsonReader<Unit>& reader, std::basic_string_view<Unit> arrayPath,
                              TextForm form, const RecordRead& read) {
    std::uint64_t record = 0;
    RecordFields<Unit>(reader, arrayPath, form)
        .run(
            found_, [this](const std::string& path, const std::string&) { column(path, true); },
            [&] {
                if (read) {
                    read(record);
                }
                ++record;
            });
    return found_;
}

template <typename Unit>
void RecordTable::readRows(BasicJsonReader<Unit>& reader, std::basic_string_view<Unit> arrayPath,
                           TextForm form, const TakeRow& take) {
    // The row is sized once to the columns found by readColumns and reused for every record.
    Row row(columns_.size());
    std::uint64_t record = 0;
    bool found = false;
    RecordFields<Unit>(reader, arrayPath, form)
        .run(
            found,
            [&](const std::string& path, std::string& text) {
                const std::size_t at = column(path, false);
                if (at < row.size()) {
                    row[at] = std::move(text);
                }
            },
            [&] {
                take(row, record++);
                // Clearing after take leaves every field empty for the next record, so a member
                // that record lacks shows as an empty field.
                for (std::string& field : row) {
                    field.clear();
                }
            });
}

// The templates are built here for the UTF-16 and UTF-8 readers.
template bool RecordTable::readColumns(TJsonReader& reader, std::u16string_view arrayPath,
                                       TextForm form, const RecordRead& read);
template bool RecordTable::readColumns(TUtf8JsonReader& reader, std::u8string_view arrayPath,
                                       TextForm form, const RecordRead& read);
template void RecordTable::readRows(TJsonReader& reader, std::u16string_view arrayPath,
                                    TextForm form, const TakeRow& take);
template void RecordTable::readRows(TUtf8JsonReader& reader, std::u8string_view arrayPath,
                                    TextForm form, const TakeRow& take);

void appendCsvField(std::string& out, std::string_view field) {
    // For example, a"b is written as "a""b" inside quotes, while abc is written as it is.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void appendCsvLine(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        appendCsvField(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace tarvo
