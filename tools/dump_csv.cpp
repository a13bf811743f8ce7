/*
 * Prints an array's records as CSV by reading the text twice, each time from a fresh feed that
 * `open` gives. The first pass only collects the columns into a RecordTable, because the header
 * must list every column before any row is printed. The second pass streams each record's row out
 * as it is read. dumpCsv lets dumpRecords choose UTF-16 or UTF-8 path units from the text's first
 * block, and writeCsv is instantiated for that unit.
 */
#include "tools/dump_csv.h"

#include <string>
#include <utility>

#include "convert/record_csv.h"
#include "platform/text/text_decoder.h"
#include "tools/dump_summary.h"

namespace tarvo {
namespace {

// Runs `read` over a JSON reader of the text of `feed`, telling in `end` how it ended.
template <typename Unit, typename Read>
void readText(BlockFeed feed, TextForm form, DumpEnd& end, Read read) {
    StreamReaderOf<Unit> text(std::move(feed));
    readJsonText(text, form, end, read);
}

template <typename Unit>
DumpEnd writeCsv(const std::function<BlockFeed()>& open, TextForm form,
                 std::basic_string_view<Unit> path, std::string_view arrayPath, Utf8Writer& out) {
    RecordTable table;
    DumpEnd columns;
    readText<Unit>(open(), form, columns, [&](BasicJsonTextReader<Unit>& json) {
        table.readColumns<Unit>(json, path, form);
    });
    // The first pass prints nothing. When it found no array at the path, a read failure's status 2
    // and message win over the "no records" status 1, so the user sees why.
    if (!table.found()) {
        return columns.status != 0 ? columns : DumpEnd(1, noRecordsText(arrayPath, "export"));
    }
    std::string line;
    appendCsvLine(line, table.columns());
    // The view is taken again on each call, so it always shows `line` as it is now. `line` is
    // cleared and reused for every row instead of building a new string per record.
    const auto bytes = [&line] {
        return std::u8string_view(reinterpret_cast<const char8_t*>(line.data()), line.size());
    };
    out.write(bytes());
    // The second reading tells how the text ended: it reads what the first read.
    DumpEnd end;
    readText<Unit>(open(), form, end, [&](BasicJsonTextReader<Unit>& json) {
        table.readRows<Unit>(json, path, form, [&](const RecordTable::Row& row, std::uint64_t) {
            line.clear();
            appendCsvLine(line, row);
            out.write(bytes());
        });
    });
    out.flush();
    return end;
}

}  // namespace

DumpEnd dumpCsv(const std::function<BlockFeed()>& open, TextForm form, std::string_view arrayPath,
                Utf8Writer& out) {
    return dumpRecords(
        arrayPath, [&open] { return TextDecoder::mayBeUtf16(open().first()); },
        [&](auto path) {
            using Unit = typename decltype(path)::value_type;
            return writeCsv<Unit>(open, form, path, arrayPath, out);
        });
}

}  // namespace tarvo
