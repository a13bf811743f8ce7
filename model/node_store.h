#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/node_texts.h"
#include "model/chunked_array.h"

namespace tarvo {

// A stored text: UTF-16 code units, or, when every unit is below 256, one byte per unit.
struct StoredText {
    const void* data = nullptr;
    std::uint32_t length = 0;
    bool narrow = false;

    char16_t at(std::size_t i) const {
        return narrow ? static_cast<const unsigned char*>(data)[i]
                      : static_cast<const char16_t*>(data)[i];
    }
    void appendTo(std::u16string& out) const;
};

// The nodes of one tree and the parts their texts are built from, kept compact: a
// fixed-size record per node in chunked arrays, the parts in a chunked arena. A value node
// keeps its name, value text and kind, an object node its caption and, only where it
// differs, its path; node_texts.h makes captions and listing lines of them on demand.
class NodeStore {
public:
    using Id = std::uint32_t;
    static constexpr Id kNone = 0xFFFFFFFFu;
    // Ids above this are refused, so a listing line can tell a node from a plain text.
    static constexpr Id kMaxNodes = 0x7FFFFFFFu;

    NodeStore();
    ~NodeStore();
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;

    // Append a node as the last child of `parent` (kNone: the last root) and return its id.
    // Ids are given out in creation order from 0.
    Id addObject(Id parent, std::u16string_view caption, std::u16string_view path);
    // `text` is the value text without its kind suffix; the icon is the kind's.
    Id addValue(Id parent, std::u16string_view name, std::u16string_view text, ValueKind kind);
    void clear();

    std::size_t size() const { return nodes_.size(); }
    bool isValue(Id id) const { return nodes_[id].flags & kValueFlag; }
    Id parent(Id id) const { return nodes_[id].parent; }
    // The node's index among its parent's children (or among the roots).
    std::uint32_t row(Id id) const { return nodes_[id].row; }
    std::uint32_t childCount(Id parent) const {
        return parent == kNone ? static_cast<std::uint32_t>(roots_.size())
                               : nodes_[parent].childCount;
    }
    Id child(Id parent, std::uint32_t row) const;

    int imageIndex(Id id) const { return nodes_[id].imageIndex; }
    void setImageIndex(Id id, int index);
    int selectedIndex(Id id) const { return nodes_[id].selectedIndex; }
    void setSelectedIndex(Id id, int index);

    // A value node's parts.
    StoredText name(Id id) const;
    StoredText text(Id id) const;  // without the kind suffix
    ValueKind kind(Id id) const { return static_cast<ValueKind>(nodes_[id].flags >> kKindShift); }
    // An object node's parts.
    StoredText objectCaption(Id id) const;
    StoredText path(Id id) const;

private:
    static constexpr std::uint8_t kValueFlag = 1;
    static constexpr std::uint8_t kNarrowFlag = 2;
    static constexpr std::uint8_t kOwnPathFlag = 4;
    static constexpr int kKindShift = 3;

    struct Node {
        Id parent;
        std::uint32_t row;
        std::uint32_t children;    // index of the child list, kNone while childless
        std::uint32_t childCount;  // kept here so that views asking it touch one record
        std::uint32_t offset;      // into the arena, in 2-byte units
        std::uint32_t length1;     // a value's name, an object's caption
        std::uint32_t length2;     // a value's text, an object's own path
        std::uint8_t imageIndex;
        std::uint8_t selectedIndex;
        std::uint8_t flags;
    };

    static constexpr std::uint32_t kFirstChildren = 4;

    template <typename Unit>
    class Arena;

    Id append(Id parent, std::u16string_view first, std::u16string_view second, std::uint8_t flags,
              int icon);
    std::uint32_t appendRoot(Id id);
    std::uint32_t appendChild(Id parent, Id id);
    StoredText part(const Node& node, bool second) const;

    ChunkedArray<Node> nodes_;
    std::vector<Id> roots_;
    std::unique_ptr<Arena<char16_t>> texts_;
    std::unique_ptr<Arena<Id>> children_;
};

}  // namespace tarvo
