#pragma once

#include <span>

#include <QString>

#include "model/node_caption.h"
#include "model/node_store.h"
#include "model/path_forms.h"

namespace tarvo {

// The texts the copy commands put on the clipboard for a node of a tree.

// A value as the document writes it ("5", "1.50", "0x1F", "true", "null", a string's
// value with its escapes resolved), so that a copy loses nothing of it; an object's caption.
QString nodeValueText(const NodeStore& store, NodeStore::Id id);
// A value's name; an object's caption.
QString nodeNameText(const NodeStore& store, NodeStore::Id id);
// The path the reader gave the node ("data[0].items[1].total"; the root object: "").
QString nodePathText(const NodeStore& store, NodeStore::Id id);
// The node's path from its member names and indices, written in `form`: .o["q r"][3],
// /o/q r/3 or o["q r"][3].
QString nodePathText(const NodeStore& store, NodeStore::Id id, CopiedPathForm form);
// The path the steps make, as the reader writes it (an array shown as a node has no node of
// its own to take it from).
QString readerPathText(std::span<const PathStep> steps);
// Whether the node has a listing line: every value, every object with a non-empty path.
bool hasListingLine(const NodeStore& store, NodeStore::Id id);
// The listing lines of the node and all its descendants, in listing order, one a line, their
// values shown as `look` says.
QString subtreeListing(const NodeStore& store, NodeStore::Id id, ValueLook look = ValueLook::Shown);

// Puts `text` on the clipboard with each unpaired surrogate replaced by U+FFFD, which the
// clipboard would otherwise turn into "?".
void copyToClipboard(QString text);

}  // namespace tarvo
