/*
 * Presents a NodeStore's nodes, each carrying an optional member name and a list of array indices
 * (its OwnPart), as a tree in which arrays are nodes of their own. itemsOf() lists an owner's
 * stored children merged with the empty arrays standing among them; objectChildren() groups each
 * run of items sharing one member into one array; element() splits an array's items by their index
 * at its depth, one row at a time when asked. A handle is a node id, kTop for the root, or
 * kFirstArray plus a place in arrays_, and each level is cached once built. placeOf(), caption()
 * and steps() work back from a handle.
 */
#include "model/array_tree.h"

#include <algorithm>

#include "convert/node_texts.h"
#include "model/node_steps.h"

namespace tarvo {

const ArrayTree::Items& ArrayTree::itemsOf(NodeStore::Id owner) {
    if (auto found = items_.find(owner); found != items_.end()) {
        return found->second;
    }
    Items items;
    items.size = store_.childCount(owner);
    const EmptyArrays& empties = store_.emptyArrays();
    // The owner's empty arrays stand among its descendants.
    const NodeStore::Id from = owner == NodeStore::kNone ? 0 : owner + 1;
    const auto to = static_cast<NodeStore::Id>(
        owner == NodeStore::kNone ? store_.size() : subtreeEnd(store_, owner));
    std::vector<Ref> own;
    for (std::size_t e = empties.firstBefore(from); e < empties.size(); ++e) {
        const EmptyArrays::Entry entry = empties.at(e);
        // An entry standing before `to`, the node after the subtree, still belongs to it; an entry
        // index reaching kEntryRef would clash with the flag bit in a Ref, so the scan stops
        // there.
        if (entry.before > to || e >= kEntryRef) {
            break;
        }
        if (entry.parent == owner) {
            // The flag bit marks the Ref as an empty-array entry index rather than a node id.
            own.push_back(static_cast<Ref>(e) | kEntryRef);
        }
    }
    // Without own empty arrays, merged stays empty and item rows are the store's own child rows.
    if (!own.empty()) {
        items.merged.reserve(items.size + own.size());
        std::size_t next = 0;
        for (std::uint32_t row = 0; row < items.size; ++row) {
            const NodeStore::Id id = store_.child(owner, row);
            // An entry goes in ahead of the first child whose id is at or past the node it stands
            // before. Example: children 6 and 9 and an entry before 9 give 6, the entry, 9; an
            // entry before 12 is left for the tail.
            for (; next < own.size() && empties.at(own[next] & ~kEntryRef).before <= id; ++next) {
                items.merged.push_back(own[next]);
            }
            items.merged.push_back(id);
        }
        items.merged.insert(items.merged.end(), own.begin() + static_cast<std::ptrdiff_t>(next),
                            own.end());
        items.size = static_cast<std::uint32_t>(items.merged.size());
    }
    return items_.emplace(owner, std::move(items)).first->second;
}

ArrayTree::Ref ArrayTree::refAt(NodeStore::Id owner, const Items& items, std::uint32_t at) const {
    return items.merged.empty() ? store_.child(owner, at) : items.merged[at];
}

OwnPart ArrayTree::partOf(Ref ref) const {
    if (ref & kEntryRef) {
        return ownPart(store_, store_.emptyArrays().at(ref & ~kEntryRef));
    }
    return ownPart(store_, ref);
}

// Finds where the run starting at `at` ends, assuming `same` holds from `at` up to some point and
// fails from there on. It doubles the step while `same` holds, then bisects between the last hit
// and the first miss or `end`. Example: at 0, end 10, same true for 0 to 5: probes 1, 3, 7 (miss),
// then 5 (hit) and 6 (miss), returning 6.
template <typename Same>
std::uint32_t ArrayTree::runEnd(std::uint32_t at, std::uint32_t end, Same&& same) const {
    std::uint32_t inRun = at;
    std::uint32_t step = 1;
    while (end - inRun > step && same(inRun + step)) {
        inRun += step;
        step *= 2;
    }
    // Widened to 64 bits so inRun + step cannot wrap before the clamp to end.
    std::uint32_t past = std::min<std::uint64_t>(std::uint64_t{inRun} + step, end);
    while (past - inRun > 1) {
        const std::uint32_t middle = inRun + (past - inRun) / 2;
        (same(middle) ? inRun : past) = middle;
    }
    return past;
}

ArrayTree::Handle ArrayTree::newArray(Handle parent, std::uint32_t row, NodeStore::Id owner,
                                      std::uint32_t first, std::uint32_t end, std::uint32_t depth) {
    const OwnPart last = partOf(refAt(owner, itemsOf(owner), end - 1));
    // An array whose one item is itself has no elements.
    const std::uint32_t count = last.indexCount() > depth ? last.indexAt(depth) + 1 : 0;
    arrays_.push_back({parent, row, owner, first, end, depth, count, false, {}});
    return kFirstArray + (arrays_.size() - 1);
}

// An object's children, and the roots: its members, the arrays among them as one node
// each.
ArrayTree::Children& ArrayTree::objectChildren(Handle object) {
    if (auto found = objects_.find(object); found != objects_.end()) {
        return found->second;
    }
    const NodeStore::Id owner = object == kTop ? NodeStore::kNone : nodeOf(object);
    const Items& items = itemsOf(owner);
    Children children;
    for (std::uint32_t at = 0; at < items.size;) {
        const Ref ref = refAt(owner, items, at);
        const OwnPart part = partOf(ref);
        const auto row = static_cast<std::uint32_t>(children.handles.size());
        children.starts.push_back(at);
        if (part.indexCount() == 0 && !(ref & kEntryRef)) {
            children.handles.push_back(ref);
            ++at;
            continue;
        }
        // An empty-array entry with no indices is the member itself, one item; otherwise the run
        // covers every following item that has indices and the same member.
        const std::uint32_t end =
            part.indexCount() == 0 ? at + 1 : runEnd(at, items.size, [&](std::uint32_t other) {
                const OwnPart next = partOf(refAt(owner, items, other));
                return next.indexCount() > 0 && sameMember(part, next);
            });
        // The run becomes one array node at depth 0, so the member's elements show under it.
        children.handles.push_back(newArray(object, row, owner, at, end, 0));
        at = end;
    }
    return objects_.emplace(object, std::move(children)).first->second;
}

// The elements of an array whose items are not one an element: their runs, by the index
// that numbers the elements.
void ArrayTree::buildElements(Handle handle) {
    Array& built = array(handle);
    built.built = true;
    built.children.handles.assign(built.count, kTop);
    // One item per element: each item is its element, found as first + row, and starts stays
    // empty.
    if (built.end - built.first == built.count) {
        return;
    }
    const Items& items = itemsOf(built.owner);
    const NodeStore::Id owner = built.owner;
    const std::uint32_t depth = built.depth;
    const std::uint32_t end = built.end;
    // kUnset marks indices not met yet; the extra last slot holds end, so element row reads
    // starts[row + 1] as its end.
    std::vector<std::uint32_t> starts(built.count + std::size_t{1}, kUnset);
    starts.back() = end;
    for (std::uint32_t at = built.first; at < end;) {
        const std::uint32_t index = partOf(refAt(owner, items, at)).indexAt(depth);
        if (index < built.count && starts[index] == kUnset) {
            starts[index] = at;
        }
        // Skips the whole run of items sharing this index, which covers one element's nested
        // items. Example: a[0][0], a[0][1], a[1] give starts first, first + 2, end.
        at = runEnd(at, end, [&](std::uint32_t other) {
            return partOf(refAt(owner, items, other)).indexAt(depth) == index;
        });
    }
    // An element no item stands for has none: it reads as an array without elements.
    for (std::size_t i = built.count; i-- > 0;) {
        if (starts[i] == kUnset) {
            starts[i] = starts[i + 1];
        }
    }
    array(handle).children.starts = std::move(starts);
}

ArrayTree::Handle ArrayTree::element(Handle arrayHandle, std::uint32_t row) {
    if (!array(arrayHandle).built) {
        buildElements(arrayHandle);
    }
    Array& owning = array(arrayHandle);
    if (owning.children.handles[row] != kTop) {
        return owning.children.handles[row];
    }
    const std::vector<std::uint32_t>& starts = owning.children.starts;
    const std::uint32_t first = starts.empty() ? owning.first + row : starts[row];
    const std::uint32_t end = starts.empty() ? first + 1 : starts[row + 1];
    const NodeStore::Id owner = owning.owner;
    const std::uint32_t depth = owning.depth;
    Handle found = kTop;
    if (first < end) {
        const Ref ref = refAt(owner, itemsOf(owner), first);
        const OwnPart part = partOf(ref);
        // A single item whose indices end at this depth with this row is the element itself, shown
        // as its node.
        if (end - first == 1 && part.indexCount() == depth + 1 && part.indexAt(depth) == row &&
            !(ref & kEntryRef)) {
            found = ref;
        } else if (part.indexAt(depth) == row) {
            found = newArray(arrayHandle, row, owner, first, end, depth + 1);
        }
    }
    if (found == kTop) {
        // No item, or a first item with another index: a built, empty array one depth down, with
        // first equal to end.
        arrays_.push_back({arrayHandle, row, owner, first, first, depth + 1, 0, true, {}});
        found = kFirstArray + (arrays_.size() - 1);
    }
    // Looked up again: the push_back or newArray above may have moved arrays_, leaving `owning`
    // dangling.
    array(arrayHandle).children.handles[row] = found;
    return found;
}

std::uint32_t ArrayTree::childCount(Handle parent) {
    if (isArray(parent)) {
        return array(parent).count;
    }
    if (parent != kTop && store_.isValue(nodeOf(parent))) {
        return 0;
    }
    return static_cast<std::uint32_t>(objectChildren(parent).handles.size());
}

bool ArrayTree::hasChildren(Handle parent) {
    if (isArray(parent)) {
        return array(parent).count > 0;
    }
    if (parent == kTop) {
        return store_.hasChildren(NodeStore::kNone) || store_.emptyArrays().size() > 0;
    }
    const NodeStore::Id id = nodeOf(parent);
    if (store_.isValue(id)) {
        return false;
    }
    if (store_.hasChildren(id)) {
        return true;
    }
    // A childless object may still hold empty arrays, which stand before its next node.
    const EmptyArrays& empties = store_.emptyArrays();
    // A childless object's subtree ends at id + 1, so every empty array it holds stands before
    // that node.
    for (std::size_t e = empties.firstBefore(id + 1);
         e < empties.size() && empties.at(e).before == id + 1; ++e) {
        if (empties.at(e).parent == id) {
            return true;
        }
    }
    return false;
}

ArrayTree::Handle ArrayTree::child(Handle parent, std::uint32_t row) {
    if (isArray(parent)) {
        return element(parent, row);
    }
    return objectChildren(parent).handles[row];
}

std::uint32_t ArrayTree::itemOf(NodeStore::Id owner, NodeStore::Id id) {
    const Items& items = itemsOf(owner);
    if (items.merged.empty()) {
        return store_.row(id);
    }
    // Items in document order: an empty array stands before the node it names as next.
    const auto position = [this](Ref ref) -> std::uint64_t {
        // Positions interleave entries and nodes: an entry before node X sorts at 2X, between node
        // X-1 at 2X-1 and node X at 2X+1. Example: an entry before 9 is 18, node 9 is 19.
        return ref & kEntryRef ? 2 * std::uint64_t{store_.emptyArrays().at(ref & ~kEntryRef).before}
                               : 2 * std::uint64_t{ref} + 1;
    };
    const std::uint64_t wanted = 2 * std::uint64_t{id} + 1;
    const auto at = std::partition_point(items.merged.begin(), items.merged.end(),
                                         [&](Ref ref) { return position(ref) < wanted; });
    return static_cast<std::uint32_t>(at - items.merged.begin());
}

ArrayTree::Place ArrayTree::placeOf(Handle handle) {
    if (isArray(handle)) {
        const Array& placed = array(handle);
        return {placed.parent, placed.row};
    }
    const NodeStore::Id id = nodeOf(handle);
    const NodeStore::Id owner = store_.parent(id);
    const Handle object = owner == NodeStore::kNone ? kTop : Handle{owner};
    const Children& members = objectChildren(object);
    const std::uint32_t item = itemOf(owner, id);
    // The member row is the last one whose first item is at or before the node's item.
    const auto row = static_cast<std::uint32_t>(
        std::upper_bound(members.starts.begin(), members.starts.end(), item) -
        members.starts.begin() - 1);
    Place place{object, row};
    const OwnPart part = ownPart(store_, id);
    // Down the arrays by the node's indices; a run that mixed two arrays may end early.
    for (Handle next = members.handles[row]; next != handle && isArray(next);) {
        const Array& down = array(next);
        if (down.depth >= part.indexCount() || part.indexAt(down.depth) >= down.count) {
            break;
        }
        place = {next, part.indexAt(down.depth)};
        next = element(next, place.row);
    }
    return place;
}

std::u16string ArrayTree::caption(Handle handle, ValueLook look, std::size_t atMost) {
    std::u16string out;
    // Appends at most atMost units in all; a StoredText is copied unit by unit, anything else as a
    // substring of the room left.
    const auto put = [&out, atMost](const auto& piece) {
        if constexpr (std::is_same_v<std::decay_t<decltype(piece)>, StoredText>) {
            for (std::size_t i = 0; i < piece.length && out.size() < atMost; ++i) {
                out += piece.at(i);
            }
        } else {
            out.append(piece.substr(0, atMost - std::min(atMost, out.size())));
        }
    };
    // placeOf() may add arrays, so `shown` is taken only after it.
    const Place place = placeOf(handle);
    const bool element = isArray(place.parent);
    if (isArray(handle)) {
        const Array& shown = array(handle);
        std::u16string name;
        if (element) {
            name = elementName(place.row);
        } else if (place.parent == kTop) {
            name = kRootCaption;
        } else {
            // An array below an object is named by the member of its first item.
            name = partOf(refAt(shown.owner, itemsOf(shown.owner), shown.first)).memberName();
        }
        putArrayCaption(put, std::u16string_view(name), shown.count);
        return out;
    }
    const NodeStore::Id id = nodeOf(handle);
    if (!element) {
        putNodeCaption(store_, id, put, look);
        return out;
    }
    const std::u16string name = elementName(place.row);
    if (!store_.isValue(id)) {
        return name.substr(0, atMost);
    }
    const ValueKind kind = store_.kind(id);
    const StoredText named{name.data(), static_cast<std::uint32_t>(name.size()), false};
    // A string is written as it is shown, and may be long: only its start is read.
    if (look == ValueLook::Written && kind != ValueKind::String) {
        const std::u16string written = store_.written(id);
        putValueCaption(
            put, named,
            StoredText{written.data(), static_cast<std::uint32_t>(written.size()), false}, kind);
    } else {
        putValueCaption(put, named, store_.text(id), kind);
    }
    return out;
}

std::vector<PathStep> ArrayTree::steps(Handle handle) {
    if (!isArray(handle)) {
        return nodeSteps(store_, nodeOf(handle));
    }
    const Array& shown = array(handle);
    // first == end marks an element no item stands for, which has no item to read a path from.
    if (shown.first == shown.end) {
        // An element no item stands for: its array's steps and its index.
        const Place place = placeOf(handle);
        std::vector<PathStep> steps = this->steps(place.parent);
        steps.push_back(PathStep::element(place.row));
        return steps;
    }
    std::vector<PathStep> steps;
    if (shown.owner != NodeStore::kNone) {
        steps = nodeSteps(store_, shown.owner);
    }
    const OwnPart part = partOf(refAt(shown.owner, itemsOf(shown.owner), shown.first));
    if (part.member) {
        steps.push_back(PathStep::member(part.memberName()));
    }
    // The first item's indices give the path down to this array's depth; deeper indices belong to
    // its elements.
    for (std::uint32_t depth = 0; depth < shown.depth; ++depth) {
        steps.push_back(PathStep::element(part.indexAt(depth)));
    }
    return steps;
}

}  // namespace tarvo
