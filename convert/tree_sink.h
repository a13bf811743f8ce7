#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "convert/node_texts.h"

namespace tarvo {

// Nodes are numbered in the order the walk creates them, from 0: the n-th step a sink
// receives creates node n. A sink that keeps nodes can therefore index them by id.
using NodeId = std::uint32_t;
inline constexpr NodeId kNoParent = std::numeric_limits<NodeId>::max();

// An object node: caption "JSON" for a root, otherwise the object's full path.
struct ObjectStep {
    NodeId parent;  // kNoParent: a new last root
    std::uint32_t depth;
    std::u16string_view caption;
    std::u16string_view path;  // a section line "[path]" is listed when non-empty
};

// A value node. Its caption and key line are built from name, text and kind in
// node_texts.h.
struct ValueStep {
    NodeId parent;  // kNoParent: a scalar outside every object becomes a new last root
    std::uint32_t depth;
    std::u16string_view name;
    std::u16string_view text;  // the value text without its kind suffix
    ValueKind kind;
};

// Receives the walk's steps in token order. The views are valid only during the call.
// Any step may throw; the walk then ends as for a reader error.
class TreeSink {
public:
    virtual ~TreeSink() = default;
    virtual void objectNode(const ObjectStep& step) = 0;
    virtual void valueNode(const ValueStep& step) = 0;
    // Runs exactly once per walk, whether it ends normally or by an error.
    virtual void finish() = 0;
};

}  // namespace tarvo
