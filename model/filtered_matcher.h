#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/find_options.h"
#include "model/node_matcher.h"
#include "model/node_store.h"
#include "model/text_filter.h"

namespace tarvo {

// A matcher that reads node by node only the nodes that may match, given a text that every
// match holds, ignoring case: a run of nodes is passed over when the quick filter over the
// raw bytes of their stored texts (text_filter.h) rules the text out, but for the nodes
// bearing a shared name the text may run through. Without such a text every node is read.
//
// The searches over a range look at `stop` once a block of a few hundred nodes.
class FilteredMatcher : public NodeMatcher {
public:
    Id findForward(const NodeStore::Snapshot& nodes, Id first, Id last,
                   const std::atomic<bool>& stop) const final;
    Id findBackward(const NodeStore::Snapshot& nodes, Id first, Id last,
                    const std::atomic<bool>& stop) const final;
    std::size_t count(const NodeStore::Snapshot& nodes, Id first, Id last,
                      const std::atomic<bool>& stop) const final;
    void collect(const NodeStore::Snapshot& nodes, Id first, Id last, const std::atomic<bool>& stop,
                 std::vector<Id>& found) const final;

protected:
    // `required`: a text every match in `scope` holds, case-folded (case_folding.h); empty
    // when none is known.
    FilteredMatcher(std::u16string_view required, FindScope scope);

private:
    class Pass;

    // Whether the filter lets a node of [first, last) through.
    bool rangeMayMatch(const NodeStore::Snapshot& nodes, Id first, Id last) const;
    // Calls `visit(id)` for the nodes of [first, last) that may match, block by block,
    // backward when `backward`; ends early when `visit` returns true or `stop` is set.
    template <typename Visit>
    void visitCandidates(const NodeStore::Snapshot& nodes, Id first, Id last, bool backward,
                         const std::atomic<bool>& stop, Visit visit) const;
    // Whether a node whose name is this shared one may match whatever its own texts hold.
    bool nameMayMatch(const StoredText& name) const;

    FindScope scope_;
    std::u16string required_;
    // failure_[i]: the length of the longest proper prefix of required_[0..i] that is also
    // its suffix (Knuth-Morris-Pratt), to read each shared name once.
    std::vector<std::uint32_t> failure_;
    TextFilter filter_;
};

}  // namespace tarvo
