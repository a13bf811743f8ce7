#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvo {

namespace detail {

// Memory for one chunk, in whole 2 MiB blocks that the kernel may back with huge pages
// when `huge`: loading a big document touches hundreds of megabytes, and page faults would
// otherwise cost more than filling them. A store's first chunks go without, so a small
// document does not hold a whole huge page per array.
void* allocateChunk(std::size_t bytes, bool huge);
struct ChunkDeleter {
    void operator()(void* chunk) const noexcept;
};

}  // namespace detail

// Storage of plain records that grows in fixed chunks of about 2 MiB: appending never
// copies what is stored, as a doubling vector would at millions of nodes.
template <typename T>
class ChunkedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr std::size_t kChunkBits =
        std::bit_width((std::size_t{2} << 20) / sizeof(T)) - 1;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& push_back(const T& value) {
        if ((size_ & (kChunkSize - 1)) == 0 && size_ / kChunkSize == chunks_.size()) {
            chunks_.emplace_back(
                static_cast<T*>(detail::allocateChunk(kChunkSize * sizeof(T), !chunks_.empty())));
        }
        T& slot = (*this)[size_];
        slot = value;
        ++size_;
        return slot;
    }
    T& operator[](std::size_t i) { return chunks_[i >> kChunkBits].get()[i & (kChunkSize - 1)]; }
    const T& operator[](std::size_t i) const {
        return chunks_[i >> kChunkBits].get()[i & (kChunkSize - 1)];
    }
    void clear() {
        chunks_.clear();
        chunks_.shrink_to_fit();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T, detail::ChunkDeleter>> chunks_;
    std::size_t size_ = 0;
};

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

// The nodes of one tree and the texts they are built from, kept compact: a fixed-size
// record per node in chunked arrays, the texts in a chunked arena. A value node keeps its
// name and value text, from which its caption and key line are made on demand; an object
// node keeps its caption and, only where it differs, its path.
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
    Id addValue(Id parent, std::u16string_view name, std::u16string_view text, int icon);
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
    StoredText text(Id id) const;  // without the kind suffix, see textSuffix
    std::u16string_view textSuffix(Id id) const;
    // An object node's parts.
    StoredText objectCaption(Id id) const;
    StoredText path(Id id) const;

    // Caption: an object's caption, or a value's name + ":" + text.
    void appendCaption(Id id, std::u16string& out) const;
    std::u16string caption(Id id) const;
    // The listing line of a node: "[" + path + "]" for an object, name + " = " + text for
    // a value.
    void appendListingLine(Id id, std::u16string& out) const;
    std::size_t captionLength(Id id) const;
    std::size_t listingLineLength(Id id) const;

private:
    static constexpr std::uint8_t kValueFlag = 1;
    static constexpr std::uint8_t kNarrowFlag = 2;
    static constexpr std::uint8_t kOwnPathFlag = 4;
    static constexpr int kSuffixShift = 3;

    struct Node {
        Id parent;
        std::uint32_t row;
        std::uint32_t children;    // index of the child list, kNone while childless
        std::uint32_t childCount;  // kept here so that views asking it touch one record
        std::uint32_t offset;      // into the arena, in 2-byte units
        std::uint32_t length1;     // a value's name, an object's caption
        std::uint32_t length2;     // a value's text without suffix, an object's own path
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
