#pragma once

#include <string>

#include "convert/token_walk.h"
#include "platform/json/json_reader.h"
#include "platform/text/block_feed.h"
#include "platform/text/utf8_writer.h"

namespace tarvo {

// How a dump ended: tarvo-dump's exit status and the message it gives on stderr, if any
// (a notice when the status is 0).
struct DumpEnd {
    int status = 0;
    std::string message;
};

// Walks `json` and prints the listing, or with `tree` the tree, to `out`. Raises
// EWriteError (dump_printers.h) when the output is lost, and passes on failures that are
// no Exception, such as running out of memory; the walk's other failures are told in the
// end returned.
template <typename Unit>
DumpEnd dumpJson(BasicJsonReader<Unit>& json, bool tree, Utf8Writer& out,
                 const WalkLimits& limits = {});

extern template DumpEnd dumpJson(TJsonReader& json, bool tree, Utf8Writer& out,
                                 const WalkLimits& limits);
extern template DumpEnd dumpJson(TUtf8JsonReader& json, bool tree, Utf8Writer& out,
                                 const WalkLimits& limits);

// Dumps the text of `feed` as dumpJson does. A UTF-8 text is read as its bytes, which
// spares decoding it and encoding its texts again; a UTF-16 one is decoded.
DumpEnd dumpFeed(BlockFeed feed, bool tree, Utf8Writer& out, const WalkLimits& limits = {});

}  // namespace tarvo
