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

// The steps' texts are in the code units of the text walked: UTF-16, or UTF-8 bytes.

// An object node: caption "JSON" for a root, otherwise the object's full path.
template <typename Unit>
struct BasicObjectStep {
    NodeId parent;  // kNoParent: a new last root
    std::uint32_t depth;
    std::basic_string_view<Unit> caption;
    std::basic_string_view<Unit> path;  // a section line "[path]" is listed when non-empty
};

// A value node. Its caption and key line are built from name, text and kind in
// node_texts.h.
template <typename Unit>
struct BasicValueStep {
    NodeId parent;  // kNoParent: a scalar outside every object becomes a new last root
    std::uint32_t depth;
    std::basic_string_view<Unit> name;
    std::basic_string_view<Unit> text;  // the value text without its kind suffix
    ValueKind kind;
    // A number's or literal's text as it stands in the document ("1.50", "0x1F", "true");
    // empty for a string, whose text is its value.
    std::basic_string_view<Unit> written = {};
};

// An array without elements. It makes no node, so that the tree and the listing stay as
// they are; a view that shows arrays as nodes shows it. Its name is the one a value at its
// place would have, and it stands before node `before`, the next node the walk makes.
template <typename Unit>
struct BasicEmptyArrayStep {
    NodeId parent;  // kNoParent: outside every object
    std::basic_string_view<Unit> name;
    NodeId before;
};

// Receives the walk's steps in token order. The views are valid only during the call.
// Any step may throw; the walk then ends as for a reader error.
template <typename Unit>
class BasicTreeSink {
public:
    virtual ~BasicTreeSink() = default;
    virtual void objectNode(const BasicObjectStep<Unit>& step) = 0;
    virtual void valueNode(const BasicValueStep<Unit>& step) = 0;
    virtual void emptyArray(const BasicEmptyArrayStep<Unit>& /*step*/) {}
    // Runs exactly once per walk, whether it ends normally or by an error.
    virtual void finish() = 0;
};

using ObjectStep = BasicObjectStep<char16_t>;
using ValueStep = BasicValueStep<char16_t>;
using EmptyArrayStep = BasicEmptyArrayStep<char16_t>;
using TreeSink = BasicTreeSink<char16_t>;
using Utf8ObjectStep = BasicObjectStep<char8_t>;
using Utf8ValueStep = BasicValueStep<char8_t>;
using Utf8EmptyArrayStep = BasicEmptyArrayStep<char8_t>;
using Utf8TreeSink = BasicTreeSink<char8_t>;

}  // namespace tarvo
