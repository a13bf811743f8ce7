#pragma once

#include "convert/tree_sink.h"
#include "model/node_store.h"

namespace tarvo {

// Keeps a walk's nodes in a store as they come, without the document's icons or listing
// lines: for building a store from a text where no document is needed.
class StoreSink final : public TreeSink {
public:
    explicit StoreSink(NodeStore& store) : store_(store) {}
    void objectNode(const ObjectStep& step) override {
        store_.addObject(step.parent, step.caption, step.path);
    }
    void valueNode(const ValueStep& step) override {
        store_.addValue(step.parent, step.name, step.text, step.kind, step.written);
    }
    void emptyArray(const EmptyArrayStep& step) override {
        store_.addEmptyArray(step.parent, step.name);
    }
    void finish() override {}

private:
    // The walk's ids are the store's: both count nodes from 0, and no parent is kNone.
    static_assert(kNoParent == NodeStore::kNone);
    NodeStore& store_;
};

}  // namespace tarvo
