#pragma once

#include <memory>

#include "load/document.h"
#include "platform/text/text_reader.h"

namespace tarvo {

// A reader of the text of `source` from its start, for reading a document again: a file
// (decompressed, if it is compressed, or its text as its load kept it) or standard input's
// spool a block at a time, a paste from its text. Raises EFOpenError when the file cannot be
// opened.
std::unique_ptr<TTextReader> sourceText(const DocumentSource& source);

}  // namespace tarvo
