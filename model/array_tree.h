#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/node_caption.h"
#include "model/node_store.h"
#include "model/own_part.h"
#include "model/path_steps.h"

namespace tarvo {

// The tree with arrays as nodes, over a store whose nodes do not change while it is read:
// each array is a node of its own, "name [count]", with its elements as its children,
// named "[0]", "[1]", …; arrays without elements show as "name []". A root array is
// captioned as the root object is ("JSON"). Objects and values are the store's own nodes,
// captioned as in the plain tree but for an element's name.
//
// The store has no nodes for arrays: an array is the run of its object's children whose
// own parts share a member name (and, below it, an index). Such runs are found by doubling
// and halving, and nothing is worked out before a view asks, so opening an array of a
// million elements reads a few names, and the tables behind a node's children cost memory
// only once it is opened. Two arrays of one object under the same member name, one right
// after the other, read as one.
class ArrayTree {
public:
    // A store node's id, or an array's number offset by kFirstArray; kTop is above the
    // roots.
    using Handle = std::uint64_t;
    static constexpr Handle kTop = ~Handle{0};
    static constexpr Handle kFirstArray = Handle{1} << 32;

    explicit ArrayTree(const NodeStore& store) : store_(store) {}
    ArrayTree(const ArrayTree&) = delete;
    ArrayTree& operator=(const ArrayTree&) = delete;

    static bool isArray(Handle handle) { return handle != kTop && handle >= kFirstArray; }
    // The store node a handle shows; kNone for an array or the top.
    static NodeStore::Id nodeOf(Handle handle) {
        return handle < kFirstArray ? static_cast<NodeStore::Id>(handle) : NodeStore::kNone;
    }

    std::uint32_t childCount(Handle parent);
    bool hasChildren(Handle parent);
    Handle child(Handle parent, std::uint32_t row);
    struct Place {
        Handle parent;
        std::uint32_t row;
    };
    // Where the node is among its parent's children; `handle` is not kTop.
    Place placeOf(Handle handle);

    // The node's caption (see the class comment), with values shown in `look`; its first
    // `atMost` units.
    std::u16string caption(Handle handle, ValueLook look, std::size_t atMost = SIZE_MAX);
    // The steps that lead to the node from the top.
    std::vector<PathStep> steps(Handle handle);

private:
    using Ref = std::uint32_t;  // an item: a node's id, or an empty array's entry | kEntryRef
    static constexpr Ref kEntryRef = 0x80000000u;
    static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

    // The children of a store object (or the roots) with the empty arrays among them, in
    // document order. Kept only when there are empty arrays; else the items are the children.
    struct Items {
        std::vector<Ref> merged;
        std::uint32_t size = 0;
    };
    struct Children {
        std::vector<Handle> handles;        // kTop where not worked out yet
        std::vector<std::uint32_t> starts;  // the item each child starts at, where not implied
    };
    struct Array {
        Handle parent;
        std::uint32_t row;
        NodeStore::Id owner;  // whose items hold the elements
        std::uint32_t first;  // the items [first, end) that lie in the array
        std::uint32_t end;
        std::uint32_t depth;  // which index of an item's own part numbers the elements
        std::uint32_t count;
        bool built = false;
        Children children;
    };

    const Items& itemsOf(NodeStore::Id owner);
    Ref refAt(NodeStore::Id owner, const Items& items, std::uint32_t at) const;
    OwnPart partOf(Ref ref) const;
    // The end of the run of items from `at` for which `same` holds, `same(at)` being true.
    template <typename Same>
    std::uint32_t runEnd(std::uint32_t at, std::uint32_t end, Same&& same) const;
    Handle newArray(Handle parent, std::uint32_t row, NodeStore::Id owner, std::uint32_t first,
                    std::uint32_t end, std::uint32_t depth);
    Children& objectChildren(Handle object);
    Array& array(Handle handle) { return arrays_[handle - kFirstArray]; }
    void buildElements(Handle handle);
    Handle element(Handle arrayHandle, std::uint32_t row);
    std::uint32_t itemOf(NodeStore::Id owner, NodeStore::Id id);

    const NodeStore& store_;
    std::unordered_map<NodeStore::Id, Items> items_;
    std::unordered_map<Handle, Children> objects_;
    std::deque<Array> arrays_;
};

// Calls visit(node, parent, row, depth) for every node below the top, in the order the tree
// lists them, depth 0 for the top's own children. No recursion: a document may nest a
// million levels deep.
template <typename Visit>
void visitAll(ArrayTree& tree, Visit&& visit) {
    struct Open {
        ArrayTree::Handle handle;
        std::uint32_t next;
    };
    std::vector<Open> open{{ArrayTree::kTop, 0}};
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == tree.childCount(top.handle)) {
            open.pop_back();
            continue;
        }
        const ArrayTree::Handle parent = top.handle;
        const std::uint32_t row = top.next++;
        const ArrayTree::Handle node = tree.child(parent, row);
        visit(node, parent, row, open.size() - 1);
        if (tree.hasChildren(node)) {
            open.push_back({node, 0});
        }
    }
}

}  // namespace tarvo
