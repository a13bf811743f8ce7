/*
 * Tests non-ASCII UTF-16 units for letters and digits by binary search over a generated table of
 * inclusive code ranges, which must be sorted and must not overlap.
 */
#include "platform/json/char_classes.h"

#include <algorithm>
#include <iterator>

namespace tarvo {

namespace {

struct TCodeRange {
    char16_t first;
    char16_t last;
};

constexpr TCodeRange kLettersAndDigits[] = {
#include "platform/json/unicode_letters.inc"
};

}  // namespace

bool IsLetterOrDigitBeyondAscii(char16_t c) {
    const auto* next =
        std::upper_bound(std::begin(kLettersAndDigits), std::end(kLettersAndDigits), c,
                         [](char16_t v, const TCodeRange& r) { return v < r.first; });
    // upper_bound finds the first range starting after c. Only the range before it can hold c, and
    // c must not pass that range's last.
    return next != std::begin(kLettersAndDigits) && c <= std::prev(next)->last;
}

}  // namespace tarvo
