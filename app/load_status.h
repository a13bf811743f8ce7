#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "load/document.h"
#include "load/file_source.h"
#include "platform/text/compression.h"

namespace tarvo {

// The status strip's texts about loads, in the user's number format.

// While a file is read and checked, before its walk: "Reading the file: 45% of 212 MB"
// (of a compressed file, of its compressed data); while standard input is kept in its
// file, "Reading standard input: 12.3 MB".
QString readingStatus(const ReadProgress& progress, bool standardInput);

// While a walk runs: "Loading: 12,345 nodes".
QString loadingStatus(std::size_t nodes);

// After a walk that read the text to its end: "12,345 nodes, 56.7 kB, 0.42 s". Sizes are
// in powers of 1000 (kB, MB, GB), as the desktop's file managers give them. A compressed
// file gives both sizes: "12,345 nodes, 1.0 GB (212 MB gzip), 4.20 s".
QString loadedStatus(std::size_t nodes, std::size_t bytes, double seconds,
                     Compression compression = Compression::None,
                     std::uint64_t compressedBytes = 0);

// The same after a text read as records, counting them: "7,910 records, 1.2 MB, 0.08 s";
// with the lines that failed told after it: "…; 3 lines could not be read; first at line
// 12, position 4: <message>".
QString loadedRecordsStatus(std::int64_t records, std::size_t bytes, double seconds,
                            Compression compression, std::uint64_t compressedBytes,
                            const QString& failures);

// A followed file changed under what is shown: "The file shrank since it was read: what is
// shown stays. Reload (F5) reads it again."; or "was replaced".
QString fileChangedStatus(bool shrank);

// After a load that was stopped: "Stopped after 12,345 nodes".
QString stoppedStatus(std::size_t nodes);

// Standard input gave nothing to load: "Nothing loaded from standard input."
QString nothingFromInputStatus();

// While the views show only matches: "12 of 3,456 nodes match"; while the filter still
// runs, or the document still loads, "Filtering: 12 of 3,456 nodes match"; after a stop,
// "Filter stopped: 12 of 3,456 nodes match".
QString filterStatus(std::size_t matches, std::size_t nodes);
QString filteringStatus(std::size_t matches, std::size_t nodes);
QString filterStoppedStatus(std::size_t matches, std::size_t nodes);

// A name that is no file: "Nothing loaded: "/tmp/x" is a folder."
QString notLoadedStatus(const QString& fileName, FileKind kind);

// While a summary of records runs: "Summarising records: 42%".
QString summarisingStatus(double share);

}  // namespace tarvo
