#pragma once

#include <cstddef>

namespace tarvo {

// The size of a huge page on the machines Tarvo runs on.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Asks the kernel to back the whole huge pages inside [data, data + bytes) with huge pages:
// taking hundreds of megabytes of fresh memory a small page at a time costs more in page
// faults than filling it. Only advice: where it is refused, small pages serve as well.
void adviseHugePages(void* data, std::size_t bytes);

// Makes the pages of [data, data + bytes) present and writable in one call, which costs
// the kernel less than a fault at each page. False where the system cannot (Linux before
// 5.14): the caller then touches the pages itself.
bool populatePages(void* data, std::size_t bytes);

}  // namespace tarvo
