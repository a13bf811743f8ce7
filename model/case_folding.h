#pragma once

#include <span>

namespace tarvo {

struct CaseFolding {
    char16_t unit;
    char16_t folded;
};

// Every unit that folding changes, with what it folds to.
std::span<const CaseFolding> caseFoldings();

// Unicode simple case folding of the BMP, unit by unit: "A" and "a", "Ä" and "ä", "Σ", "σ"
// and "ς" fold alike. Surrogates, and so characters beyond the BMP, fold to themselves.
// The table has one entry per code unit.
const char16_t* caseFoldingTable();

inline char16_t foldCase(char16_t unit) {
    return caseFoldingTable()[unit];
}

}  // namespace tarvo
