#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/node_texts.h"
#include "model/node_store.h"

namespace tarvo {

// A stored node's texts, put together by node_texts.h from the parts the store keeps.
// `Nodes` is a NodeStore or a NodeStore::Snapshot, which read a node alike; `put` takes
// each piece in turn, a StoredText or a std::u16string_view.

// Hands `put` the pieces of the node's caption: an object's caption, or a value's
// "name:text (kind)".
template <typename Nodes, typename Put>
void putNodeCaption(const Nodes& nodes, NodeStore::Id id, Put&& put) {
    if (nodes.isValue(id)) {
        putValueCaption(put, nodes.name(id), nodes.text(id), nodes.kind(id));
    } else {
        put(nodes.objectCaption(id));
    }
}

// Hands `put` the pieces of the node's listing line: "[path]" for an object, a value's
// "name = text (kind)".
template <typename Nodes, typename Put>
void putNodeListingLine(const Nodes& nodes, NodeStore::Id id, Put&& put) {
    if (nodes.isValue(id)) {
        putKeyLine(put, nodes.name(id), nodes.text(id), nodes.kind(id));
    } else {
        putSectionLine(put, nodes.path(id));
    }
}

// How a value's text shows: as the reader's value text ("-1", "1.5"), or as the document
// writes it ("true", "1.50").
enum class ValueLook { Shown, Written };

// A store read with its values' texts as the document writes them.
class WrittenValues {
public:
    explicit WrittenValues(const NodeStore& store) : store_(store) {}
    bool isValue(NodeStore::Id id) const { return store_.isValue(id); }
    std::u16string name(NodeStore::Id id) const {
        std::u16string out;
        store_.name(id).appendTo(out);
        return out;
    }
    std::u16string text(NodeStore::Id id) const { return store_.written(id); }
    ValueKind kind(NodeStore::Id id) const { return store_.kind(id); }
    StoredText objectCaption(NodeStore::Id id) const { return store_.objectCaption(id); }
    StoredText path(NodeStore::Id id) const { return store_.path(id); }

private:
    const NodeStore& store_;
};

template <typename Put>
void putNodeCaption(const NodeStore& store, NodeStore::Id id, Put&& put, ValueLook look) {
    if (look == ValueLook::Written) {
        putNodeCaption(WrittenValues(store), id, put);
    } else {
        putNodeCaption(store, id, put);
    }
}

template <typename Put>
void putNodeListingLine(const NodeStore& store, NodeStore::Id id, Put&& put, ValueLook look) {
    if (look == ValueLook::Written) {
        putNodeListingLine(WrittenValues(store), id, put);
    } else {
        putNodeListingLine(store, id, put);
    }
}

// Counts the characters of a text instead of building it.
struct LengthPut {
    std::size_t& length;
    void operator()(const StoredText& text) const { length += text.length; }
    void operator()(std::u16string_view text) const { length += text.size(); }
};

template <typename Nodes>
std::size_t nodeCaptionLength(const Nodes& nodes, NodeStore::Id id) {
    std::size_t length = 0;
    putNodeCaption(nodes, id, LengthPut{length});
    return length;
}

template <typename Nodes>
std::size_t nodeListingLineLength(const Nodes& nodes, NodeStore::Id id) {
    std::size_t length = 0;
    putNodeListingLine(nodes, id, LengthPut{length});
    return length;
}

inline std::size_t nodeCaptionLength(const NodeStore& store, NodeStore::Id id, ValueLook look) {
    std::size_t length = 0;
    putNodeCaption(store, id, LengthPut{length}, look);
    return length;
}

inline std::size_t nodeListingLineLength(const NodeStore& store, NodeStore::Id id, ValueLook look) {
    std::size_t length = 0;
    putNodeListingLine(store, id, LengthPut{length}, look);
    return length;
}

}  // namespace tarvo
