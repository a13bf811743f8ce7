#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/tree_sink.h"
#include "model/node_store.h"

namespace tarvo {

// Replays stored nodes as the steps of the walk that made them, in UTF-8, so that a sink
// written for a walk (the summary of records) runs over a document already loaded, on a
// thread of its own, without reading its text again. A node's id is the order the walk
// made it in, and a subtree's nodes follow their top one: the nodes from a subtree's top
// on come as the walk gave them, each with its depth.
class StoredStepReplay {
public:
    // The nodes [first, last) of `nodes`; `first` starts a subtree (or is 0).
    StoredStepReplay(const NodeStore::Snapshot& nodes, NodeStore::Id first, NodeStore::Id last);

    // Replays the next `count` nodes at most; false once all are replayed.
    bool replay(Utf8TreeSink& sink, std::size_t count);
    NodeStore::Id next() const { return next_; }

private:
    const NodeStore::Snapshot& nodes_;
    NodeStore::Id next_;
    NodeStore::Id last_;
    // The objects the next node may lie in, outermost first.
    std::vector<NodeStore::Id> open_;
    std::string captionRoom_;
    std::string pathRoom_;
    std::string nameRoom_;
    std::string textRoom_;
};

}  // namespace tarvo
