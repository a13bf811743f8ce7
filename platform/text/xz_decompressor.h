#pragma once

#include <memory>

#include "platform/text/decompressor.h"

namespace tarvo {

// xz streams, one after another with the padding xz allows between them.
std::unique_ptr<Decompressor> makeXzDecompressor();

}  // namespace tarvo
