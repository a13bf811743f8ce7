/*
 * Summarises records. summarise walks the text once, feeding a RecordSummarySink that fills a
 * RecordSummary for the array at `path`. It then prints a tab-separated header and one row per
 * member path. dumpSummary, like dumpCsv, lets dumpRecords pick UTF-16 or UTF-8 path units. Output
 * is written only after the walk, so a failing read still prints the summary of the records read
 * before it.
 */
#include "tools/dump_summary.h"

#include <limits>
#include <string>
#include <utility>

#include "convert/token_walk.h"
#include "convert/walk_end.h"
#include "model/record_summary.h"
#include "model/record_summary_sink.h"
#include "model/record_summary_texts.h"
#include "platform/text/text_decoder.h"
#include "tools/dump_printers.h"

namespace tarvo {
namespace {

void writeHeader(Utf8Writer& out) {
    for (std::size_t column = 0; column < kSummaryColumns; ++column) {
        if (column > 0) {
            out.write('\t');
        }
        out.write(summaryColumnName(static_cast<SummaryColumn>(column)));
    }
    out.write('\n');
}

// The whole row is built in `room`, which is reused across rows, then written in one call.
void writeRow(Utf8Writer& out, const MemberSummary& member, std::u8string& room) {
    room.clear();
    for (std::size_t column = 0; column < kSummaryColumns; ++column) {
        if (column > 0) {
            room += u8'\t';
        }
        appendSummaryCell(room, member, static_cast<SummaryColumn>(column));
    }
    room += u8'\n';
    out.write(std::u8string_view(room));
}

template <typename Unit>
DumpEnd summarise(BasicTextReader<Unit>& text, TextForm form, std::basic_string_view<Unit> path,
                  std::string_view arrayPath, Utf8Writer& out) {
    RecordSummary summary;
    RecordSummarySink<Unit> sink(summary, path);
    DumpEnd end;
    readJsonText(text, form, end, [&](BasicJsonTextReader<Unit>& json) {
        // The summary keeps no captions: its own limits bound what it keeps.
        walkTokens(json, sink, WalkLimits{std::numeric_limits<std::size_t>::max()});
        // This is reached only when the walk did not throw; on a throw readJsonText has already
        // set status 2 and its message.
        end.message = walkEndNotice(walkEndOf(json));
    });
    // With no records nothing is printed. A read failure keeps its status 2; otherwise the status
    // becomes 1.
    if (summary.records() == 0) {
        if (end.status == 0) {
            end = DumpEnd(1, noRecordsText(arrayPath, "summarise"));
        }
        return end;
    }
    writeHeader(out);
    std::u8string room;
    for (std::size_t row = 0; row < summary.members(); ++row) {
        writeRow(out, summary.summary(row), room);
    }
    out.flush();
    return end;
}

}  // namespace

std::string noRecordsText(std::string_view arrayPath, std::string_view toDo) {
    if (arrayPath.empty()) {
        return "The text holds no records: it is no array, and not read as JSON Lines. Give the "
               "path of the array to " +
               std::string(toDo);
    }
    return "No array of records at '" + std::string(arrayPath) + "'";
}

DumpEnd dumpSummary(BlockFeed feed, TextForm form, std::string_view arrayPath, Utf8Writer& out) {
    // The first block is peeked before the feed is moved into the reader, and dumpRecords calls
    // this check before `dump`.
    return dumpRecords(
        arrayPath, [&feed] { return TextDecoder::mayBeUtf16(feed.first()); },
        [&](auto path) {
            using Unit = typename decltype(path)::value_type;
            StreamReaderOf<Unit> text(std::move(feed));
            return summarise<Unit>(text, form, path, arrayPath, out);
        });
}

}  // namespace tarvo
