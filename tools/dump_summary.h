#pragma once

#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "platform/exception.h"
#include "platform/json/text_form.h"
#include "platform/text/block_feed.h"
#include "platform/text/file_text.h"
#include "platform/text/utf8.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_text.h"

namespace tarvo {

// Walks the text of `feed` and prints the summary of the records in the array at
// `arrayPath` (the reader's path, UTF-8; empty for a root array or a text read as records)
// as tab-separated values, a header line first and a line per member path (see kUsage in
// tarvo_dump.cpp for the columns and how texts are written). The status is 0 when records
// were summarised, 1 when the path names no array of records, 2 when the text could not be
// read to its end (after printing the summary of the records before). Read as records,
// failed lines are told and leave the status as it is.
DumpEnd dumpSummary(BlockFeed feed, TextForm form, std::string_view arrayPath, Utf8Writer& out);

// What a dump of records says when there are none at `arrayPath`, for a command that would
// `toDo` them ("summarise").
std::string noRecordsText(std::string_view arrayPath, std::string_view toDo);

// Runs `dump(path)`, a dump of the records at `arrayPath` (UTF-8, as the command line gives
// it), with the path in the units a reader of the text reads: UTF-16 where `mayBeUtf16()`
// says the text may be UTF-16, UTF-8 bytes otherwise. A path that is no UTF-8, or a text
// whose start cannot be read, ends the dump with status 2.
template <typename MayBeUtf16, typename Dump>
DumpEnd dumpRecords(std::string_view arrayPath, MayBeUtf16 mayBeUtf16, Dump dump) {
    std::u16string path;
    try {
        path = decodeText(arrayPath);
    } catch (const EEncodingError& e) {
        return {2, "The path is not valid UTF-8. " + encodingErrorText(e)};
    }
    bool utf16 = false;
    try {
        utf16 = mayBeUtf16();
    } catch (const Exception& e) {
        return {2, e.what()};
    }
    if (utf16) {
        return dump(std::u16string_view(path));
    }
    std::string bytes;
    appendUtf8(bytes, path);
    return dump(std::u8string_view(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()));
}

}  // namespace tarvo
