#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/node_texts.h"
#include "model/chunk_supply.h"
#include "model/chunked_array.h"
#include "model/empty_arrays.h"
#include "model/text_layout.h"
#include "model/value_block.h"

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

// The nodes of one tree and the parts their texts are built from, kept compact: a 16-byte
// record per node in chunked arrays, the parts with their lengths in a chunked arena. A
// value node keeps its name, value text and kind, an object node its caption and, only
// where it differs, its path; node_texts.h makes captions and listing lines of them on
// demand. Short value names are kept once each and shared, up to a bound on how many.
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
    // `text` is the value text without its kind suffix; the icon is the kind's. `written`, the
    // value as the document writes it, is kept for a number where it differs from `text`.
    Id addValue(Id parent, std::u16string_view name, std::u16string_view text, ValueKind kind,
                std::u16string_view written = {});
    // The same with the name and text laid out already: the store takes the block's memory.
    Id addValue(Id parent, ValueBlock block, ValueKind kind);
    // An array without elements, which makes no node, before the next node added.
    void addEmptyArray(Id parent, std::u16string_view name) {
        emptyArrays_.add(parent, static_cast<Id>(nodes_.size()), name);
    }
    const EmptyArrays& emptyArrays() const { return emptyArrays_; }
    void clear();

    std::size_t size() const { return nodes_.size(); }
    bool isValue(Id id) const { return nodes_[id].flags & kValueFlag; }
    Id parent(Id id) const { return nodes_[id].parent; }
    // The node's index among its parent's children (or among the roots).
    std::uint32_t row(Id id) const;
    std::uint32_t childCount(Id parent) const;
    // Whether childCount(parent) > 0, from the node's record alone.
    bool hasChildren(Id parent) const {
        return parent == kNone ? !roots_.empty() : nodes_[parent].children != kNone;
    }
    Id child(Id parent, std::uint32_t row) const { return childEntry(parent, row) & kIdBits; }
    // Whether isValue(child(parent, row)), read from the child list alone: a view laying out
    // a node's rows asks it of every child, which would otherwise read each child's record.
    bool childIsValue(Id parent, std::uint32_t row) const {
        return childEntry(parent, row) & kValueEntry;
    }

    int imageIndex(Id id) const { return nodes_[id].imageIndex; }
    void setImageIndex(Id id, int index);
    int selectedIndex(Id id) const { return nodes_[id].selectedIndex; }
    void setSelectedIndex(Id id, int index);

    // A value node's parts.
    StoredText name(Id id) const;
    StoredText text(Id id) const;  // without the kind suffix
    // The value as the document writes it: a number's literal ("0x1F", "1.50"), "true",
    // "false", "null", a string's text.
    std::u16string written(Id id) const;
    ValueKind kind(Id id) const { return kindOf(nodes_[id]); }
    // An object node's parts.
    StoredText objectCaption(Id id) const;
    StoredText path(Id id) const;

    // Where the store takes its arrays' chunks from when they are ready: a walk's worker
    // keeps it stocked.
    const std::shared_ptr<ChunkSupply>& chunkSupply() const { return supply_; }

    class Snapshot;
    // The first `count` nodes (all when fewer), for reading on another thread; see Snapshot.
    Snapshot snapshot(std::size_t count = kMaxNodes) const;

private:
    static constexpr std::uint8_t kValueFlag = 1;
    static constexpr std::uint8_t kNarrowFlag = 2;
    static constexpr std::uint8_t kOwnPathFlag = 4;
    static constexpr std::uint8_t kSharedNameFlag = 8;
    static constexpr int kKindShift = 4;
    static constexpr std::uint8_t kKindMask = 7;
    // A value whose block ends with the tail of how the document writes it (text_layout.h).
    static constexpr std::uint8_t kWrittenFlag = 128;

    // The node's block in the arena, at `offset` in 2-byte units, holds two lengths (one
    // byte or unit each when short) and then the texts: a value's name (or, in place of its
    // length, its shared name's id, and no text) and value text, an object's caption and
    // own path.
    struct Node {
        Id parent;
        std::uint32_t children;  // the child list's block, kNone while childless
        std::uint32_t offset;
        std::uint8_t imageIndex;
        std::uint8_t selectedIndex;
        std::uint8_t flags;
    };
    static_assert(sizeof(Node) == 16);

    // A child list's entry: the child's id, marked when it is a value (ids stay below
    // kMaxNodes).
    static constexpr Id kValueEntry = 0x80000000u;
    static constexpr Id kIdBits = 0x7FFFFFFFu;
    Id childEntry(Id parent, std::uint32_t row) const;

    static constexpr std::uint32_t kFirstChildren = 4;
    static constexpr std::size_t kBlockSizes = 33;
    static constexpr std::uint32_t kSettledBit = 0x80000000u;

    template <typename Unit>
    class Arena;
    class SharedNames;
    // A shared name's text in the arena.
    struct SharedName {
        std::uint32_t offset;
        std::uint32_t length;
    };

    static ValueKind kindOf(const Node& node) {
        return static_cast<ValueKind>((node.flags >> kKindShift) & kKindMask);
    }
    static std::uint8_t kindBits(ValueKind kind) {
        return static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) << kKindShift);
    }
    void checkRoom(Id parent) const;
    Id append(Id parent, std::u16string_view first, std::u16string_view second, std::uint8_t flags,
              int icon, std::uint32_t sharedName = kNone,
              const text_layout::WrittenTail* tail = nullptr);
    // Makes the node whose block is at `offset` the last child of `parent`.
    Id link(Id parent, std::uint32_t offset, std::uint8_t flags, int icon);
    void appendChild(Id parent, Id entry);
    void settleChildren(Id id);
    std::uint32_t takeChildBlock(std::uint64_t units);
    void giveBackChildBlock(std::uint32_t block, std::uint64_t units);
    StoredText part(const Node& node, bool second) const;
    // A node's parts, read from its block in the arena.
    static StoredText part(const Node& node, const char16_t* block, bool second);
    // The id of a shared name a node's block holds in place of its name's length.
    static std::uint32_t sharedNameOf(const Node& node, const char16_t* block);
    // The arena units a node's block takes.
    static std::uint64_t blockUnits(const Node& node, const char16_t* block);

    std::shared_ptr<ChunkSupply> supply_;
    ChunkedArray<Node> nodes_;
    std::vector<Id> roots_;
    std::unique_ptr<Arena<char16_t>> texts_;
    std::unique_ptr<Arena<Id>> children_;
    std::unique_ptr<SharedNames> names_;
    // Child blocks left by lists that moved to a bigger one, by size: the next list to
    // grow through that size takes one.
    std::vector<std::uint32_t> freeChildBlocks_;
    EmptyArrays emptyArrays_;
};

// The first node after `id`'s descendants, or the store's size: a node's subtree is the ids
// from it up to there, since nodes are numbered in document order.
NodeStore::Id subtreeEnd(const NodeStore& store, NodeStore::Id id);

// The nodes that existed when it was taken, readable on another thread while the store's
// own thread goes on adding nodes. It holds copies of the tables of chunk addresses (the
// tables themselves move as they grow; the chunks never do) and reads only what never
// changes once a node is added: its kind, parent and texts, not its child list or pictures.
// It is valid until the store is cleared or destroyed.
class NodeStore::Snapshot {
public:
    Snapshot() = default;

    std::size_t size() const { return size_; }
    bool isValue(Id id) const { return node(id).flags & kValueFlag; }
    Id parent(Id id) const { return node(id).parent; }
    StoredText name(Id id) const {
        const Node& named = node(id);
        if (named.flags & kSharedNameFlag) {
            return sharedNameText(sharedNameOf(named, texts(id)));
        }
        return part(named, texts(id), false);
    }
    StoredText text(Id id) const { return part(node(id), texts(id), true); }
    ValueKind kind(Id id) const { return kindOf(node(id)); }
    StoredText objectCaption(Id id) const { return part(node(id), texts(id), false); }
    StoredText path(Id id) const {
        const Node& object = node(id);
        return part(object, texts(id), object.flags & kOwnPathFlag);
    }

    // The raw bytes that hold the texts of the nodes [first, last), a piece per chunk they
    // occupy, in order: `visit(bytes, size)` runs for each until it returns true. Narrow
    // texts take one byte per unit, wide ones two, low byte first. Between texts there may
    // be bytes of no node (the unused end of a chunk, a shared name), never those of a later
    // node. Shared names are not among them: see sharedNameId.
    // Nothing is visited when a text of these nodes is longer than a chunk: such nodes are
    // read one by one.
    enum class Scan { Finished, Stopped, Unreadable };
    template <typename Visit>
    Scan scanTexts(Id first, Id last, Visit visit) const {
        if (first >= last) {
            return Scan::Finished;
        }
        const Node& lastNode = node(last - 1);
        const std::uint64_t begin = node(first).offset;
        const std::uint64_t end = lastNode.offset + blockUnits(lastNode, texts(last - 1));
        for (std::uint64_t chunk = begin >> kTextChunkBits; chunk << kTextChunkBits < end;
             ++chunk) {
            if (!textChunks_[chunk]) {
                return Scan::Unreadable;
            }
        }
        for (std::uint64_t at = begin; at < end;) {
            const std::uint64_t pieceEnd = std::min(end, (at | (kTextChunkUnits - 1)) + 1);
            const auto* bytes = reinterpret_cast<const unsigned char*>(
                textChunks_[at >> kTextChunkBits] + (at & (kTextChunkUnits - 1)));
            if (visit(bytes, static_cast<std::size_t>(2 * (pieceEnd - at)))) {
                return Scan::Stopped;
            }
            at = pieceEnd;
        }
        return Scan::Finished;
    }

    // A value's name may be shared: kept once, apart from the texts of the nodes that bear
    // it. The shared names are few and short (see NodeStore::SharedNames), and stored wide.
    std::uint32_t sharedNameCount() const { return sharedNames_; }
    // The id of the node's shared name, kNone when its name is its own.
    std::uint32_t sharedNameId(Id id) const {
        const Node& named = node(id);
        return named.flags & kSharedNameFlag ? sharedNameOf(named, texts(id)) : kNone;
    }
    StoredText sharedNameText(std::uint32_t id) const {
        const SharedName& shared = sharedName(id);
        return {textAt(shared.offset), shared.length, false};
    }

private:
    friend class NodeStore;
    static constexpr std::size_t kNodeChunkSize = ChunkList<Node>::kChunkSize;
    static constexpr std::size_t kNameChunkSize = ChunkList<SharedName>::kChunkSize;
    static constexpr std::uint64_t kTextChunkUnits = ChunkList<char16_t>::kChunkSize;
    static_assert(std::has_single_bit(kTextChunkUnits));
    static constexpr std::size_t kTextChunkBits = std::countr_zero(kTextChunkUnits);

    const Node& node(Id id) const { return nodeChunks_[id / kNodeChunkSize][id % kNodeChunkSize]; }
    const char16_t* texts(Id id) const { return textAt(node(id).offset); }
    const char16_t* textAt(std::uint32_t offset) const {
        return textChunks_[offset >> kTextChunkBits] + (offset & (kTextChunkUnits - 1));
    }
    const SharedName& sharedName(std::uint32_t id) const {
        return nameChunks_[id / kNameChunkSize][id % kNameChunkSize];
    }

    std::vector<const Node*> nodeChunks_;
    std::vector<const char16_t*> textChunks_;
    std::vector<const SharedName*> nameChunks_;
    std::uint32_t sharedNames_ = 0;
    std::size_t size_ = 0;
};

}  // namespace tarvo
