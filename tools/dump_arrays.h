#pragma once

#include "model/node_caption.h"
#include "platform/json/text_form.h"
#include "platform/text/block_feed.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_text.h"

namespace tarvo {

// Prints the tree of the text of `feed` with arrays as nodes, as the window shows it with
// "Arrays as nodes": a line per node, indented two spaces per level, with the icon index
// before the caption. The document is read whole first, as an array's caption counts its
// elements; a walk that fails prints what it built and ends with status 1, as the tree does.
DumpEnd dumpArrayTree(BlockFeed feed, TextForm form, ValueLook look, Utf8Writer& out);

}  // namespace tarvo
