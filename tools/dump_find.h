#pragma once

#include "model/find_options.h"
#include "model/node_matcher.h"
#include "platform/text/block_feed.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_text.h"

namespace tarvo {

// Walks the text of `feed` and prints, in document order, the listing line of every node
// `matcher` finds in its `scope`, each led by its path: "[path]" for an object,
// "path = text (kind)" for a value. A root object, which has no listing line, is never
// listed. The status is 0 when a node matched and 1 when none did, as grep's; 2 when the
// text could not be read to its end (after printing what matched before). Read as records,
// failed lines are told and leave the status as the matches make it.
DumpEnd dumpFind(BlockFeed feed, TextForm form, const NodeMatcher& matcher, FindScope scope,
                 Utf8Writer& out);

}  // namespace tarvo
