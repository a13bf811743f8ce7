// Strict JSON must give the same scalars as RapidJSON gives.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/strict_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvo::fuzz::checkStrict(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
