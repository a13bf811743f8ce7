#pragma once

#include <memory>

#include "platform/text/decompressor.h"

namespace tarvo {

// gzip members, one after another (as pigz and other parallel compressors write them).
std::unique_ptr<Decompressor> makeGzipDecompressor();

}  // namespace tarvo
