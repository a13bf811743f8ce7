#pragma once

#include <memory>

#include "platform/text/decompressor.h"

namespace tarvo {

// bzip2 streams, one after another (as pbzip2 writes them).
std::unique_ptr<Decompressor> makeBzip2Decompressor();

}  // namespace tarvo
