#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "load/file_source.h"
#include "platform/text/compression.h"

namespace tarvo {

// The status strip's texts about loads, in the user's number format.

// While a walk runs: "Loading: 12,345 nodes".
QString loadingStatus(std::size_t nodes);

// After a walk that read the text to its end: "12,345 nodes, 56.7 kB, 0.42 s". Sizes are
// in powers of 1000 (kB, MB, GB), as the desktop's file managers give them. A compressed
// file gives both sizes: "12,345 nodes, 1.0 GB (212 MB gzip), 4.20 s".
QString loadedStatus(std::size_t nodes, std::size_t bytes, double seconds,
                     Compression compression = Compression::None,
                     std::uint64_t compressedBytes = 0);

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

}  // namespace tarvo
