#pragma once

#include <vector>

#include "model/node_store.h"
#include "model/path_steps.h"

namespace tarvo {

// The steps that lead from the top of the document to the node: each object's member name
// and the indices of the arrays on the way. They are taken from the node and its objects,
// each of which keeps its own part of the path after its parent's: dots and spaces in a
// name stay in that name. The root object, and a lone scalar document, have no steps; a
// root array's elements start with their index.
//
// Arrays have no nodes, so a name's indices are the "[digits]" its own part ends with: a
// member whose name itself ends so ("a[0]") reads as an array's element.
std::vector<PathStep> nodeSteps(const NodeStore& store, NodeStore::Id id);

}  // namespace tarvo
