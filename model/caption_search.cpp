/*
 * Makes a case-folded copy of the searched text and its Knuth-Morris-Pratt failure table once,
 * then feeds each caption's stored parts through one matcher. The matcher's progress carries from
 * part to part, so a match may span two parts. While nothing is matched, a quick scan skips ahead
 * to the first unit of the text.
 */
#include "model/caption_search.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/case_folding.h"

namespace tarvo {
namespace {

// The stop flag is looked at every so many units of a long caption: often enough to give
// up within a fraction of a millisecond.
constexpr std::size_t kUnitsBetweenStops = std::size_t{1} << 16;

// Folding maps each unit to one unit, so the result has the text's length; the constructor relies
// on this when it sizes failure_ from the unfolded text.
std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    const char16_t* fold = caseFoldingTable();
    for (char16_t& unit : out) {
        unit = fold[unit];
    }
    return out;
}

}  // namespace

// In a narrower scope than the caption a match lies within one stored text.
CaptionSearch::CaptionSearch(std::u16string_view text, FindScope scope)
    : FilteredMatcher(folded(text), scope),
      scope_(scope),
      fold_(caseFoldingTable()),
      pattern_(folded(text)),
      failure_(text.size()) {
    // `length` is the prefix matched so far and drops back through earlier entries on a mismatch;
    // for "abab" the table comes out as 0, 0, 1, 2.
    const char16_t* fold = caseFoldingTable();
    std::uint32_t length = 0;
    for (std::size_t i = 1; i < pattern_.size(); ++i) {
        while (length > 0 && pattern_[i] != pattern_[length]) {
            length = failure_[length - 1];
        }
        if (pattern_[i] == pattern_[length]) {
            ++length;
        }
        failure_[i] = length;
    }
    // A byte's value indexes the same folding table that feed uses; an empty text leaves every
    // entry false.
    if (!pattern_.empty()) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            narrowFirst_[byte] = fold[byte] == pattern_[0];
        }
    }
}

const unsigned char* CaptionSearch::skipNarrow(const unsigned char* from,
                                               const unsigned char* end) const {
    while (from != end && !narrowFirst_[*from]) {
        ++from;
    }
    return from;
}

const char16_t* CaptionSearch::skipWide(const char16_t* from, const char16_t* end) const {
    const char16_t* fold = fold_;
    const char16_t first = pattern_[0];
    while (from != end && fold[*from] != first) {
        ++from;
    }
    return from;
}

// Runs the units through the matcher, `matched` units of the text being matched so far;
// true once the whole text is.
template <typename Unit>
bool CaptionSearch::feed(const Unit* from, const Unit* end, std::size_t& matched) const {
    const char16_t* fold = fold_;
    while (from != end) {
        // With nothing matched, jump to the next unit that folds to the text's first unit; that
        // unit counts as matched without being folded again.
        if (matched == 0) {
            if constexpr (sizeof(Unit) == 1) {
                from = skipNarrow(from, end);
            } else {
                from = skipWide(from, end);
            }
            if (from == end) {
                return false;
            }
            matched = 1;
        } else {
            // On a mismatch, fall back to the longest prefix that is still a suffix of what was
            // read, so no unit is read twice; at 0 this unit is tried against the first.
            const char16_t unit = fold[*from];
            while (matched > 0 && unit != pattern_[matched]) {
                matched = failure_[matched - 1];
            }
            if (unit == pattern_[matched]) {
                ++matched;
            }
        }
        ++from;
        if (matched == pattern_.size()) {
            return true;
        }
    }
    return false;
}

bool CaptionSearch::matches(const CaptionParts& caption, const std::atomic<bool>& stop) const {
    // An empty text is found in every caption, even an empty one.
    if (pattern_.empty()) {
        return true;
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < caption.count; ++i) {
        length += caption.parts[i].length;
    }
    if (length < pattern_.size()) {
        return false;
    }
    std::size_t matched = 0;
    for (std::size_t i = 0; i < caption.count; ++i) {
        const StoredText& part = caption.parts[i];
        for (std::size_t start = 0; start < part.length; start += kUnitsBetweenStops) {
            // The first slice of each part is fed without a check, so the flag is read only within
            // parts longer than one slice.
            if (start > 0 && stop.load(std::memory_order_relaxed)) {
                return false;
            }
            const std::size_t end = std::min<std::size_t>(part.length, start + kUnitsBetweenStops);
            const bool found =
                part.narrow ? feed(static_cast<const unsigned char*>(part.data) + start,
                                   static_cast<const unsigned char*>(part.data) + end, matched)
                            : feed(static_cast<const char16_t*>(part.data) + start,
                                   static_cast<const char16_t*>(part.data) + end, matched);
            if (found) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tarvo
