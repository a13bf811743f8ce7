#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/node_caption.h"
#include "model/node_store.h"
#include "model/text_filter.h"

namespace tarvo {

// A caption in the pieces it is shown from, without copying them: an object's caption, or
// the pieces of a value's "name:text (kind)".
struct CaptionParts {
    std::array<StoredText, 4> parts;
    std::size_t count = 0;

    void operator()(const StoredText& text) { parts[count++] = text; }
    void operator()(std::u16string_view text) {
        parts[count++] = {text.data(), static_cast<std::uint32_t>(text.size()), false};
    }
};

// The node's caption in pieces.
inline CaptionParts captionParts(const NodeStore::Snapshot& nodes, NodeStore::Id id) {
    CaptionParts caption;
    putNodeCaption(nodes, id, caption);
    return caption;
}

// Finds the nodes whose caption, as the tree shows it, holds a text anywhere, ignoring case
// by simple case folding (case_folding.h). The text is taken unit by unit: NUL, spaces and
// unpaired surrogates are units like any other. A caption costs time linear in its length
// whatever the text (Knuth-Morris-Pratt over the folded units), so no text, however long or
// repetitive, makes a search quadratic.
//
// The searches over a range of nodes give up as soon as `stop` is set, returning kNone or
// the count so far; they look at it every few hundred nodes and within long captions.
class CaptionSearch {
public:
    using Id = NodeStore::Id;

    explicit CaptionSearch(std::u16string_view text);

    bool empty() const { return pattern_.empty(); }
    bool matches(const CaptionParts& caption, const std::atomic<bool>& stop) const;
    bool matches(const NodeStore::Snapshot& nodes, Id id, const std::atomic<bool>& stop) const {
        return matches(captionParts(nodes, id), stop);
    }

    // The first node in [first, last) whose caption matches, or kNone.
    Id findForward(const NodeStore::Snapshot& nodes, Id first, Id last,
                   const std::atomic<bool>& stop) const;
    // The last node in [first, last) whose caption matches, or kNone.
    Id findBackward(const NodeStore::Snapshot& nodes, Id first, Id last,
                    const std::atomic<bool>& stop) const;
    // How many nodes in [first, last) have a matching caption.
    std::size_t count(const NodeStore::Snapshot& nodes, Id first, Id last,
                      const std::atomic<bool>& stop) const;

private:
    // Whether a node in [first, last) may match, by the filter over their stored texts;
    // `namesMayMatch` from sharedNamesMayMatch.
    bool blockMayMatch(const NodeStore::Snapshot& nodes, Id first, Id last,
                       bool namesMayMatch) const;
    // Whether the filter lets any shared name through: then a node with a shared name may
    // match whatever its own texts hold.
    bool sharedNamesMayMatch(const NodeStore::Snapshot& nodes) const;
    template <typename Unit>
    bool feed(const Unit* from, const Unit* end, std::size_t& matched) const;
    const unsigned char* skipNarrow(const unsigned char* from, const unsigned char* end) const;
    const char16_t* skipWide(const char16_t* from, const char16_t* end) const;

    std::u16string pattern_;  // folded
    // failure_[i]: the length of the longest proper prefix of pattern_[0..i] that is also
    // its suffix, where matching resumes after a mismatch.
    std::vector<std::uint32_t> failure_;
    // The one-byte units that fold to the first unit of the text.
    std::array<bool, 256> narrowFirst_{};
    TextFilter filter_;
};

}  // namespace tarvo
