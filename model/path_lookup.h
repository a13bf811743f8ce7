#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/node_store.h"
#include "model/path_steps.h"

namespace tarvo {

// Where a typed path leads in a store.
struct PathLookup {
    // The node the path names; when it is not all there, the deepest node that is (kNone
    // when not even the first step is).
    NodeStore::Id node = NodeStore::kNone;
    bool found = false;
    // The path names an array, which has no node of its own: `node` is its first element.
    bool array = false;
    // When not found: which step is missing, as `No member "x" in features[3].properties`.
    std::u16string failure;
};

// Follows `steps` from the top of `store`: a member step matches a child by its name, an
// index step the array element of that index, and consecutive indices together name the
// element of nested arrays ("a[0][1]" is one node). Each step reads the children of one
// node, in order, until one matches: an element of a big array is found from its array's
// first element and its index, most often at once.
PathLookup lookUpPath(const NodeStore& store, std::span<const PathStep> steps);

// The member names among the children of `node` (kNone: the roots) in document order, each
// once where its array's elements follow each other, from the first `maxChildren` children:
// the completions offered after a path that reaches `node`.
std::vector<std::u16string> memberNamesOf(const NodeStore& store, NodeStore::Id node,
                                          std::uint32_t maxChildren);

}  // namespace tarvo
