#pragma once

#include <string_view>

#include "model/path_lookup.h"
#include "ui/tree_model.h"

namespace tarvo {

// Where a typed path (in any of the forms parsePathSteps reads) leads among the nodes
// `model` shows, as lookUpPath finds it; while a document loads, a node the views have not
// been told of yet counts as not there, and so does one that only the find's matches being
// shown hide: its deepest shown parent is given instead.
// Raises Exception when the path does not read.
PathLookup lookUpShownPath(const TreeModel& model, std::u16string_view path);

}  // namespace tarvo
