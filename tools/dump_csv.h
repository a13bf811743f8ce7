#pragma once

#include <functional>
#include <string_view>

#include "platform/json/text_form.h"
#include "platform/text/block_feed.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_text.h"

namespace tarvo {

// Prints the records in the array at `arrayPath` (the reader's path, UTF-8; empty for a root
// array or a text read as records) as CSV (see RecordTable): a header of the member paths,
// then a line per record. The text is read twice, each time from a feed `open` gives. The
// status is 0 when the records were printed, 1 when the path names no array of records, 2
// when the text could not be read to its end (after printing the records before). Read as
// records, failed lines are told and leave the status as it is.
DumpEnd dumpCsv(const std::function<BlockFeed()>& open, TextForm form, std::string_view arrayPath,
                Utf8Writer& out);

}  // namespace tarvo
