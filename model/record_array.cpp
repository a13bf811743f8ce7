#include "model/record_array.h"

namespace tarvo {
namespace {

// The reader's path of a stored node: an object keeps it; a value's is its name after its
// parent's path, except below a root, whose values are named by their whole path.
std::u16string pathOf(const NodeStore& store, NodeStore::Id id) {
    std::u16string path;
    if (!store.isValue(id)) {
        store.path(id).appendTo(path);
        return path;
    }
    const NodeStore::Id parent = store.parent(id);
    if (parent != NodeStore::kNone && store.parent(parent) != NodeStore::kNone) {
        store.path(parent).appendTo(path);
        path += u'.';
    }
    store.name(id).appendTo(path);
    return path;
}

// The path of the array whose element is at `path` ("features[3]"): the path less its last
// index.
std::optional<std::u16string> arrayOfElement(const std::u16string& path) {
    if (path.size() < 3 || path.back() != u']') {
        return std::nullopt;
    }
    std::size_t open = path.size() - 1;
    while (open > 0 && path[open - 1] >= u'0' && path[open - 1] <= u'9') {
        --open;
    }
    if (open == 0 || open == path.size() - 1 || path[open - 1] != u'[') {
        return std::nullopt;
    }
    return path.substr(0, open - 1);
}

// The records of a root array may be any of the roots; those of an array lie below the
// node that holds its elements.
RecordArray recordsBelow(const NodeStore& store, std::u16string path, NodeStore::Id holder) {
    if (path.empty() || holder == NodeStore::kNone) {
        return {std::move(path), 0, static_cast<NodeStore::Id>(store.size())};
    }
    return {std::move(path), holder, subtreeEnd(store, holder)};
}

}  // namespace

std::optional<RecordArray> recordArrayAt(const NodeStore& store, NodeStore::Id id) {
    if (id >= store.size()) {
        return std::nullopt;
    }
    if (std::optional<std::u16string> array = arrayOfElement(pathOf(store, id))) {
        return recordsBelow(store, std::move(*array), store.parent(id));
    }
    if (store.isValue(id)) {
        return std::nullopt;
    }
    const std::uint32_t children = std::min(store.childCount(id), kChildrenLooked);
    for (std::uint32_t row = 0; row < children; ++row) {
        if (std::optional<std::u16string> array =
                arrayOfElement(pathOf(store, store.child(id, row)))) {
            return recordsBelow(store, std::move(*array), id);
        }
    }
    return std::nullopt;
}

}  // namespace tarvo
