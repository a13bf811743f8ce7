// Arbitrary bytes through decoding, the reader and the walk, checked step by step.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/walk_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvo::fuzz::checkWalk(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
