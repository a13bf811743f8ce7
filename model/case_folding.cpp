/*
 * Expands the list of changed units into a lookup table with one entry per UTF-16 code unit, built
 * once on first use.
 */
#include "model/case_folding.h"

#include <cstddef>
#include <memory>

namespace tarvo {
namespace {

constexpr CaseFolding kFoldings[] = {
#include "model/case_folding.inc"
};

std::unique_ptr<char16_t[]> buildTable() {
    auto table = std::make_unique<char16_t[]>(0x10000);
    for (std::size_t unit = 0; unit < 0x10000; ++unit) {
        table[unit] = static_cast<char16_t>(unit);
    }
    for (const CaseFolding& folding : kFoldings) {
        table[folding.unit] = folding.folded;
    }
    return table;
}

}  // namespace

std::span<const CaseFolding> caseFoldings() {
    return kFoldings;
}

const char16_t* caseFoldingTable() {
    // A function-local static is built once, even when the first calls come at the same time, and
    // lives until exit.
    static const std::unique_ptr<char16_t[]> table = buildTable();
    return table.get();
}

}  // namespace tarvo
