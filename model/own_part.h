#pragma once

#include <cstdint>
#include <string>

#include "model/empty_arrays.h"
#include "model/node_store.h"

namespace tarvo {

// A node's own part of its path, after its parent object's: its member name, when it has
// one, then the "[digits]" of the arrays it lies in below that object. It is a stretch of
// the node's stored name (a value) or path (an object).
struct OwnPart {
    StoredText text;
    std::uint32_t begin = 0;    // where the part starts in text
    std::uint32_t indices = 0;  // where its indices start, the end of its member name
    bool member = false;        // whether a member leads to it, also one with an empty name

    std::uint32_t memberLength() const { return indices - begin; }
    std::u16string memberName() const;
    // How many array indices the part ends with.
    std::uint32_t indexCount() const;
    // The `depth`-th index, counted from 0; depth < indexCount().
    std::uint32_t indexAt(std::uint32_t depth) const;
};

OwnPart ownPart(const NodeStore& store, NodeStore::Id id);
// The same for an array without elements, named as a value at its place.
OwnPart ownPart(const NodeStore& store, const EmptyArrays::Entry& entry);

// Whether two parts lead through the same member name.
bool sameMember(const OwnPart& a, const OwnPart& b);

}  // namespace tarvo
