#pragma once

#include <string>
#include <string_view>

#include "platform/json/text_form.h"
#include "platform/text/block_feed.h"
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

}  // namespace tarvo
