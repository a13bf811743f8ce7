#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "convert/token_walk.h"
#include "platform/error_text.h"
#include "platform/exception.h"
#include "platform/json/json_reader.h"
#include "platform/text/block_feed.h"
#include "platform/text/stream_reader.h"
#include "platform/text/utf8_stream_reader.h"
#include "platform/text/utf8_writer.h"

namespace tarvo {

// How a dump ended: tarvo-dump's exit status and the message it gives on stderr, if any
// (a notice when the status is 0).
struct DumpEnd {
    DumpEnd(int status = 0, std::string message = {})
        : status(status), message(std::move(message)) {}

    int status;
    std::string message;
    // Read as records: each failed line told, up to a hundred, and how many more failed.
    std::vector<std::string> failedLines;
    std::size_t moreFailedLines = 0;
};

// What a dump prints: the listing or the tree, and values as read or as written.
struct DumpLook {
    bool tree = false;
    // Numbers and literals as the document writes them ("1.50", "0x1F", "true").
    bool asWritten = false;
};

// Walks `json` and prints the listing, or with `look.tree` the tree, to `out`. Raises
// EWriteError (dump_printers.h) when the output is lost, and passes on failures that are
// no Exception, such as running out of memory; the walk's other failures are told in the
// end returned.
template <typename Unit>
DumpEnd dumpJson(BasicJsonReader<Unit>& json, DumpLook look, Utf8Writer& out,
                 const WalkLimits& limits = {});

extern template DumpEnd dumpJson(TJsonReader& json, DumpLook look, Utf8Writer& out,
                                 const WalkLimits& limits);
extern template DumpEnd dumpJson(TUtf8JsonReader& json, DumpLook look, Utf8Writer& out,
                                 const WalkLimits& limits);

// Tells in `end` the lines of a text read as records that failed.
void noteFailedLines(DumpEnd& end, const RecordFailures& failures);

// The reader of a file's text in `Unit`s: decoded to UTF-16, or the checked bytes of UTF-8.
template <typename Unit>
using StreamReaderOf =
    std::conditional_t<std::is_same_v<Unit, char16_t>, TStreamReader, TUtf8StreamReader>;

// Runs `read(json)` over a JSON reader of `text`, read as `form` says. A failure ends in `end`,
// status 2 and its message; the lines that failed, read as records, are told in `end` too.
template <typename Unit, typename Read>
void readJsonText(BasicTextReader<Unit>& text, TextForm form, DumpEnd& end, Read read) {
    try {
        BasicJsonTextReader<Unit> json(text, form);
        try {
            read(json);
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
}

// Dumps `json` as dumpJson does, and tells the lines that failed when it reads records,
// which make the status 1.
template <typename Unit>
DumpEnd dumpTextReader(BasicJsonTextReader<Unit>& json, DumpLook look, Utf8Writer& out,
                       const WalkLimits& limits = {});

extern template DumpEnd dumpTextReader(TJsonTextReader& json, DumpLook look, Utf8Writer& out,
                                       const WalkLimits& limits);
extern template DumpEnd dumpTextReader(TUtf8JsonTextReader& json, DumpLook look, Utf8Writer& out,
                                       const WalkLimits& limits);

// Dumps the text of `feed`, read as `form` says, as dumpJson does; a line that fails, read
// as records, makes the status 1. A UTF-8 text is read as its bytes, which spares decoding
// it and encoding its texts again; a UTF-16 one is decoded.
DumpEnd dumpFeed(BlockFeed feed, TextForm form, DumpLook look, Utf8Writer& out,
                 const WalkLimits& limits = {});

}  // namespace tarvo
