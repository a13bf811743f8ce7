/*
 * Prints the listing or tree of a JSON text. dumpFeed sniffs the first block to choose a UTF-16 or
 * UTF-8 stream reader. dumpText wraps that reader in a JSON text reader for the form.
 * dumpTextReader adds the failed record lines. dumpJson runs the walk into the chosen printer and
 * turns exceptions into a DumpEnd. The explicit instantiations serve both reader types to other
 * files.
 */
#include "tools/dump_text.h"

#include <utility>

#include "convert/walk_end.h"
#include "platform/error_text.h"
#include "platform/text/stream_reader.h"
#include "platform/text/utf8_stream_reader.h"
#include "tools/dump_printers.h"

namespace tarvo {

template <typename Unit>
DumpEnd dumpJson(BasicJsonReader<Unit>& json, DumpLook look, Utf8Writer& out,
                 const WalkLimits& limits) {
    ListingPrinter<Unit> listing(out, look.asWritten);
    TreePrinter<Unit> treePrinter(out, look.asWritten);
    // Both printers are built but only one is walked into. The cast gives the conditional a common
    // reference type.
    BasicTreeSink<Unit>& sink =
        look.tree ? static_cast<BasicTreeSink<Unit>&>(treePrinter) : listing;
    try {
        walkTokens(json, sink, limits);
    } catch (const EEncodingError& e) {
        return {2, encodingErrorText(e)};
    } catch (const EDecompressError& e) {
        return {2, e.what()};
    } catch (const EWriteError&) {
        throw;  // reported as every failed write is
    } catch (const Exception& e) {
        // Other failures of the walk, such as malformed JSON, give status 1. Encoding and
        // decompression failures above give 2.
        return {1, e.what()};
    }
    // Ending inside open containers is no error, but the user should know the rest is
    // missing.
    return {0, walkEndNotice(walkEndOf(json))};
}

template DumpEnd dumpJson(TJsonReader& json, DumpLook look, Utf8Writer& out,
                          const WalkLimits& limits);
template DumpEnd dumpJson(TUtf8JsonReader& json, DumpLook look, Utf8Writer& out,
                          const WalkLimits& limits);

template <typename Unit>
DumpEnd dumpTextReader(BasicJsonTextReader<Unit>& json, DumpLook look, Utf8Writer& out,
                       const WalkLimits& limits) {
    DumpEnd end = dumpJson(json, look, out, limits);
    noteFailedLines(end, json.Failures());
    // Failed lines only raise a clean 0 to 1; a status already 1 or 2 stays.
    if (!end.failedLines.empty() && end.status == 0) {
        end.status = 1;
    }
    return end;
}

template DumpEnd dumpTextReader(TJsonTextReader& json, DumpLook look, Utf8Writer& out,
                                const WalkLimits& limits);
template DumpEnd dumpTextReader(TUtf8JsonTextReader& json, DumpLook look, Utf8Writer& out,
                                const WalkLimits& limits);

namespace {

template <typename Unit>
DumpEnd dumpText(BasicTextReader<Unit>& text, TextForm form, DumpLook look, Utf8Writer& out,
                 const WalkLimits& limits) {
    BasicJsonTextReader<Unit> json(text, form);
    return dumpTextReader(json, look, out, limits);
}

}  // namespace

void noteFailedLines(DumpEnd& end, const RecordFailures& failures) {
    for (const RecordFailure& failure : failures.detailed()) {
        end.failedLines.push_back(recordFailureText(failure));
    }
    // The failures beyond the detailed ones are counted: with 150 failures of which 100 are
    // detailed, moreFailedLines is 50.
    end.moreFailedLines = failures.count() - end.failedLines.size();
}

DumpEnd dumpFeed(BlockFeed feed, TextForm form, DumpLook look, Utf8Writer& out,
                 const WalkLimits& limits) {
    bool utf16 = false;
    try {
        // Peeking may already fail. A decompression failure gives 2; other failures give 1, as a
        // failed read during the walk does.
        utf16 = TextDecoder::mayBeUtf16(feed.first());
    } catch (const EDecompressError& e) {
        return {2, e.what()};
    } catch (const Exception& e) {
        // As the walk reports a failed read.
        return {1, e.what()};
    }
    if (utf16) {
        TStreamReader text(std::move(feed));
        return dumpText(text, form, look, out, limits);
    }
    TUtf8StreamReader text(std::move(feed));
    return dumpText(text, form, look, out, limits);
}

}  // namespace tarvo
