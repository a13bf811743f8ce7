/*
 * Picks the reader for a source: a paste's string, else the kept decompressed text, else the
 * spool, else the file itself.
 */
#include "load/source_text.h"

#include "platform/text/stream_reader.h"
#include "platform/text/string_reader.h"

namespace tarvo {

std::unique_ptr<TTextReader> sourceText(const DocumentSource& source) {
    if (!source.isFile) {
        return std::make_unique<TStringReader>(source.pasted);
    }
    if (source.decompressed) {
        return std::make_unique<TStreamReader>(source.decompressed->path());
    }
    return std::make_unique<TStreamReader>(source.spool ? source.spool->path() : source.fileName);
}

}  // namespace tarvo
