#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/filtered_matcher.h"
#include "model/find_options.h"
#include "model/node_matcher.h"
#include "model/node_store.h"
#include "model/searched_text.h"

namespace tarvo {

// Finds the nodes whose searched texts (the caption as the tree shows it, or in a narrower
// scope a name or a value text) hold a text anywhere, ignoring case by simple case folding
// (case_folding.h). The text is taken unit by unit: NUL, spaces and
// unpaired surrogates are units like any other. A caption costs time linear in its length
// whatever the text (Knuth-Morris-Pratt over the folded units), so no text, however long or
// repetitive, makes a search quadratic.
// Only the nodes that may hold the text are read (filtered_matcher.h).
//
// The searches give up as soon as `stop` is set (node_matcher.h), also within long
// captions.
class CaptionSearch final : public FilteredMatcher {
public:
    explicit CaptionSearch(std::u16string_view text, FindScope scope = FindScope::Both);

    bool empty() const { return pattern_.empty(); }
    bool matches(const CaptionParts& caption, const std::atomic<bool>& stop) const override;
    bool matches(const NodeStore::Snapshot& nodes, Id id,
                 const std::atomic<bool>& stop) const override {
        CaptionParts texts;
        return searchedParts(nodes, id, scope_, texts) && matches(texts, stop);
    }

private:
    template <typename Unit>
    bool feed(const Unit* from, const Unit* end, std::size_t& matched) const;
    const unsigned char* skipNarrow(const unsigned char* from, const unsigned char* end) const;
    const char16_t* skipWide(const char16_t* from, const char16_t* end) const;

    FindScope scope_;
    // The folding table, looked up once: a search folds every unit it reads.
    const char16_t* fold_;
    std::u16string pattern_;  // folded
    // failure_[i]: the length of the longest proper prefix of pattern_[0..i] that is also
    // its suffix, where matching resumes after a mismatch.
    std::vector<std::uint32_t> failure_;
    // The one-byte units that fold to the first unit of the text.
    std::array<bool, 256> narrowFirst_{};
};

}  // namespace tarvo
