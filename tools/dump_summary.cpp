#include "tools/dump_summary.h"

#include <limits>
#include <string>
#include <utility>

#include "convert/token_walk.h"
#include "convert/walk_end.h"
#include "model/record_summary.h"
#include "model/record_summary_sink.h"
#include "platform/error_text.h"
#include "platform/text/file_text.h"
#include "platform/text/stream_reader.h"
#include "platform/text/text_decoder.h"
#include "platform/text/utf8.h"
#include "platform/text/utf8_stream_reader.h"
#include "tools/dump_printers.h"

namespace tarvo {
namespace {

constexpr std::u8string_view kHeader = u8"path\tpresent\tkinds\tnulls\tmin\tmax\tdistinct\ttop\n";
// Ends a value cut to the bytes the summary keeps of it.
constexpr std::u8string_view kCutMark = u8"\u2026";

// A text kept on its field's line: a backslash, tab, line feed and carriage return written
// as "\\", "\t", "\n" and "\r", and, in a list, a comma as "\,".
void writeField(Utf8Writer& out, std::u8string_view text, bool inList) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char8_t c = text[i];
        const char* escape = nullptr;
        switch (c) {
            case u8'\\':
                escape = "\\\\";
                break;
            case u8'\t':
                escape = "\\t";
                break;
            case u8'\n':
                escape = "\\n";
                break;
            case u8'\r':
                escape = "\\r";
                break;
            case u8',':
                escape = inList ? "\\," : nullptr;
                break;
            default:
                break;
        }
        if (escape != nullptr) {
            out.write(text.substr(run, i - run));
            out.write(escape[0]);
            out.write(escape[1]);
            run = i + 1;
        }
    }
    out.write(text.substr(run));
}

void writeNumber(Utf8Writer& out, std::uint64_t number) {
    const std::string digits = std::to_string(number);
    out.write(std::u8string_view(reinterpret_cast<const char8_t*>(digits.data()), digits.size()));
}

void writeRow(Utf8Writer& out, const MemberSummary& member) {
    writeField(out, member.path, false);
    out.write('\t');
    writeNumber(out, member.present);
    out.write('\t');
    for (std::size_t i = 0; i < member.kinds.size(); ++i) {
        if (i > 0) {
            out.write(',');
        }
        out.write(memberKindName<char8_t>(member.kinds[i].first));
        out.write(':');
        writeNumber(out, member.kinds[i].second);
    }
    out.write('\t');
    writeNumber(out, member.nulls);
    out.write('\t');
    if (!member.minNumber.empty()) {
        out.write(member.minNumber);
        out.write('\t');
        out.write(member.maxNumber);
    } else if (member.hasStrings) {
        writeNumber(out, member.shortestString);
        out.write('\t');
        writeNumber(out, member.longestString);
    } else {
        out.write('\t');
    }
    out.write('\t');
    if (member.distinctEstimated) {
        out.write('~');
    }
    writeNumber(out, member.distinct);
    out.write('\t');
    for (std::size_t i = 0; i < member.top.size(); ++i) {
        if (i > 0) {
            out.write(',');
        }
        writeField(out, member.top[i].text, true);
        if (member.top[i].cut) {
            out.write(kCutMark);
        }
        out.write(':');
        writeNumber(out, member.top[i].count);
    }
    out.write('\n');
}

template <typename Unit>
DumpEnd summarise(BasicTextReader<Unit>& text, TextForm form, std::basic_string_view<Unit> path,
                  std::string_view arrayPath, Utf8Writer& out) {
    RecordSummary summary;
    RecordSummarySink<Unit> sink(summary, path);
    DumpEnd end;
    try {
        BasicJsonTextReader<Unit> json(text, form);
        try {
            // The summary keeps no captions: its own limits bound what it keeps.
            walkTokens(json, sink, WalkLimits{std::numeric_limits<std::size_t>::max()});
            end.message = walkEndNotice(walkEndOf(json));
        } catch (const Exception&) {
            noteFailedLines(end, json.Failures());
            throw;
        }
        noteFailedLines(end, json.Failures());
    } catch (const EEncodingError& e) {
        end.status = 2;
        end.message = encodingErrorText(e);
    } catch (const Exception& e) {
        end.status = 2;
        end.message = e.what();
    }
    if (summary.records() == 0) {
        if (end.status == 0) {
            end = DumpEnd(1, noRecordsText(arrayPath, "summarise"));
        }
        return end;
    }
    out.write(kHeader);
    for (std::size_t row = 0; row < summary.members(); ++row) {
        writeRow(out, summary.summary(row));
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
    std::u16string path;
    try {
        path = decodeText(arrayPath);
    } catch (const EEncodingError& e) {
        return {2, "The path is not valid UTF-8. " + encodingErrorText(e)};
    }
    bool utf16 = false;
    try {
        utf16 = TextDecoder::mayBeUtf16(feed.first());
    } catch (const Exception& e) {
        return {2, e.what()};
    }
    if (utf16) {
        TStreamReader text(std::move(feed));
        return summarise<char16_t>(text, form, path, arrayPath, out);
    }
    std::string bytes;
    appendUtf8(bytes, path);
    TUtf8StreamReader text(std::move(feed));
    return summarise<char8_t>(
        text, form,
        std::u8string_view(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()), arrayPath,
        out);
}

}  // namespace tarvo
