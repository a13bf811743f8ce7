#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "model/find_options.h"
#include "model/node_store.h"
#include "model/searched_text.h"
#include "platform/exception.h"

namespace tarvo {

// A find field's text that cannot be searched for: a regular expression that does not
// compile. The message says why and where.
class EFindPattern : public Exception {
public:
    using Exception::Exception;
};

// Finds the nodes whose searched texts (searched_text.h) match a search. The searches
// over a range of nodes give up as soon as `stop` is set, returning kNone or the count so
// far; they look at it every few hundred nodes.
class NodeMatcher {
public:
    using Id = NodeStore::Id;

    virtual ~NodeMatcher() = default;

    // Whether the texts match: those of a node for this matcher's scope.
    virtual bool matches(const CaptionParts& texts, const std::atomic<bool>& stop) const = 0;
    virtual bool matches(const NodeStore::Snapshot& nodes, Id id,
                         const std::atomic<bool>& stop) const = 0;
    // The first node in [first, last) that matches, or kNone.
    virtual Id findForward(const NodeStore::Snapshot& nodes, Id first, Id last,
                           const std::atomic<bool>& stop) const = 0;
    // The last node in [first, last) that matches, or kNone.
    virtual Id findBackward(const NodeStore::Snapshot& nodes, Id first, Id last,
                            const std::atomic<bool>& stop) const = 0;
    // How many nodes in [first, last) match.
    virtual std::size_t count(const NodeStore::Snapshot& nodes, Id first, Id last,
                              const std::atomic<bool>& stop) const = 0;
    // Appends to `found` the nodes in [first, last) that match, in order.
    virtual void collect(const NodeStore::Snapshot& nodes, Id first, Id last,
                         const std::atomic<bool>& stop, std::vector<Id>& found) const = 0;
};

// The matcher for `text` with `options`: a plain text ignoring case is found by the
// folded search (caption_search.h), anything else by a compiled pattern
// (pattern_matcher.h). Raises EFindPattern for a regular expression that does not compile.
std::unique_ptr<const NodeMatcher> makeNodeMatcher(std::u16string_view text,
                                                   const FindOptions& options);

}  // namespace tarvo
