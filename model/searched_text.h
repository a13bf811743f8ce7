#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/find_options.h"
#include "model/node_caption.h"
#include "model/node_store.h"

namespace tarvo {

// The texts a search looks at in one node, in the pieces they are shown from, without
// copying them: a caption, a name or a value text.
struct CaptionParts {
    std::array<StoredText, 4> parts;
    std::size_t count = 0;

    void operator()(const StoredText& text) { parts[count++] = text; }
    void operator()(std::u16string_view text) {
        parts[count++] = {text.data(), static_cast<std::uint32_t>(text.size()), false};
    }
};

// An object's name: its path less the caption of the object around it and the "." joining
// them, as a value's name is (convert/value_name.h); `parentCaptionLength` is 0 under a
// root object, whose members' names keep their whole path.
inline StoredText objectName(const StoredText& path, std::size_t parentCaptionLength) {
    if (parentCaptionLength == 0 || path.length <= parentCaptionLength ||
        path.at(parentCaptionLength) != u'.') {
        return path;
    }
    const std::size_t skipped = parentCaptionLength + 1;
    const std::size_t unitSize = path.narrow ? 1 : 2;
    return {static_cast<const unsigned char*>(path.data) + skipped * unitSize,
            static_cast<std::uint32_t>(path.length - skipped), path.narrow};
}

// Hands `put` the texts of a value that a search in `scope` looks at.
template <typename Put, typename Text>
void putSearchedValue(Put&& put, const Text& name, const Text& text, ValueKind kind,
                      FindScope scope) {
    switch (scope) {
        case FindScope::Both:
            putValueCaption(put, name, text, kind);
            break;
        case FindScope::Names:
            put(name);
            break;
        case FindScope::Values:
            put(text);
            break;
    }
}

// Puts the texts of the node that a search in `scope` looks at into `parts`; false when
// the node has none (an object's value, a root object's name), so that it matches nothing.
template <typename Nodes>
bool searchedParts(const Nodes& nodes, NodeStore::Id id, FindScope scope, CaptionParts& parts) {
    if (scope == FindScope::Both) {
        putNodeCaption(nodes, id, parts);
        return true;
    }
    if (nodes.isValue(id)) {
        putSearchedValue(parts, nodes.name(id), nodes.text(id), nodes.kind(id), scope);
        return true;
    }
    const NodeStore::Id parent = nodes.parent(id);
    if (scope == FindScope::Values || parent == NodeStore::kNone) {
        return false;
    }
    const bool parentIsRoot = nodes.parent(parent) == NodeStore::kNone;
    parts(
        objectName(nodes.objectCaption(id), parentIsRoot ? 0 : nodes.objectCaption(parent).length));
    return true;
}

}  // namespace tarvo
