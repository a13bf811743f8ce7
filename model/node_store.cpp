#include "model/node_store.h"

#include <algorithm>
#include <bit>

#include "model/text_layout.h"
#include "platform/exception.h"

namespace tarvo {

using text_layout::fitsNarrow;
using text_layout::getLength;
using text_layout::kMaxLength;

void StoredText::appendTo(std::u16string& out) const {
    if (narrow) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        out.append(bytes, bytes + length);
    } else {
        out.append(static_cast<const char16_t*>(data), length);
    }
}

// Storage of texts (2-byte units) and of child lists (node ids) in chunks that never move.
// A block never straddles a chunk boundary: one that does not fit the rest of the current
// chunk starts the next one, and one longer than a chunk gets a run of chunk slots of its
// own. Blocks are never freed one by one; the whole arena goes with the tree.
template <typename Unit>
class NodeStore::Arena {
public:
    static constexpr std::uint64_t kChunkUnits = ChunkList<Unit>::kChunkSize;
    static_assert(std::has_single_bit(kChunkUnits));
    static constexpr std::uint64_t kMaxUnits = std::uint64_t{1} << 32;

    // Reserves `units` units and returns their offset.
    std::uint32_t allocate(std::uint64_t units) {
        const std::uint64_t inChunk = used_ & (kChunkUnits - 1);
        if (inChunk != 0 && inChunk + units > kChunkUnits) {
            used_ += kChunkUnits - inChunk;
        }
        if (used_ + units > kMaxUnits) {
            throw Exception("The tree has no room for more nodes");
        }
        if (used_ == chunks_.capacity()) {
            chunks_.grow(std::max<std::uint64_t>(1, (units + kChunkUnits - 1) / kChunkUnits));
        }
        const auto offset = static_cast<std::uint32_t>(used_);
        used_ += units;
        // A block of several chunks owns its slots whole: the next block starts a new chunk.
        if (units > kChunkUnits) {
            used_ = (used_ + kChunkUnits - 1) & ~(kChunkUnits - 1);
        }
        return offset;
    }
    // Takes a block of `count` chunks laid out elsewhere as the next chunk slots: every unit
    // in use lies below the capacity, so the block starts there. Returns its offset.
    std::uint32_t adopt(std::unique_ptr<Unit, detail::ChunkDeleter> block, std::size_t count) {
        const std::uint64_t offset = chunks_.capacity();
        if (offset + count * kChunkUnits > kMaxUnits) {
            throw Exception("The tree has no room for more nodes");
        }
        chunks_.adopt(std::move(block), count);
        used_ = chunks_.capacity();
        return static_cast<std::uint32_t>(offset);
    }
    Unit* at(std::uint32_t offset) { return chunks_.at(offset); }
    const Unit* at(std::uint32_t offset) const { return chunks_.at(offset); }
    const ChunkList<Unit>& chunks() const { return chunks_; }
    void setSupply(ChunkSupply* supply) { chunks_.setSupply(supply); }
    void clear() {
        chunks_.clear();
        used_ = 0;
    }

private:
    ChunkList<Unit> chunks_;
    std::uint64_t used_ = 0;
};

// Value names kept once each: a big document repeats a few hundred member and element
// names millions of times, and sharing them spares a good part of the memory its tree
// holds. Only short names are shared, and only so many, so that a document of millions of
// distinct names (a long root array's "[n]") costs hardly more than with none shared. A
// shared name lies in the text arena, as every other text, and never moves.
class NodeStore::SharedNames {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::size_t kMaxSharedLength = 64;
    // A search may read every shared name once per pass over a range of nodes (see
    // model/filtered_matcher.h), so they are kept few.
    static constexpr std::uint32_t kMaxNames = 1u << 12;

    // The id of `name`, shared from now on if it is new; kNone when it is not shared.
    std::uint32_t find(std::u16string_view name, Arena<char16_t>& texts) {
        if (name.size() > kMaxSharedLength) {
            return kNone;
        }
        if (2 * names_.size() >= slots_.size()) {
            if (names_.size() >= kMaxNames) {
                return lookUp(name, texts).first;
            }
            rehash(std::max<std::size_t>(1024, 2 * slots_.size()), texts);
        }
        const auto [id, slot] = lookUp(name, texts);
        if (id != kNone) {
            return id;
        }
        const std::uint32_t offset = texts.allocate(name.size());
        std::copy(name.begin(), name.end(), texts.at(offset));
        const auto added = static_cast<std::uint32_t>(names_.size());
        names_.push_back({offset, static_cast<std::uint32_t>(name.size())});
        slots_[slot] = added;
        return added;
    }
    StoredText name(std::uint32_t id, const Arena<char16_t>& texts) const {
        return {texts.at(names_[id].offset), names_[id].length, false};
    }
    void clear() {
        names_.clear();
        slots_.clear();
        slots_.shrink_to_fit();
    }
    const ChunkedArray<SharedName>& names() const { return names_; }

private:
    static std::size_t hash(std::u16string_view name) {
        std::uint32_t h = 2166136261u;
        for (const char16_t unit : name) {
            h = (h ^ unit) * 16777619u;
        }
        return h;
    }
    bool equals(std::uint32_t id, std::u16string_view name, const Arena<char16_t>& texts) const {
        return names_[id].length == name.size() &&
               std::equal(name.begin(), name.end(), texts.at(names_[id].offset));
    }
    // The name's id (kNone when absent) and the slot where it is or would go.
    std::pair<std::uint32_t, std::size_t> lookUp(std::u16string_view name,
                                                 const Arena<char16_t>& texts) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash(name) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t id = slots_[slot];
            if (id == kNone || equals(id, name, texts)) {
                return {id, slot};
            }
        }
    }
    void rehash(std::size_t size, const Arena<char16_t>& texts) {
        slots_.assign(size, kNone);
        for (std::uint32_t id = 0; id < names_.size(); ++id) {
            const std::u16string_view name(texts.at(names_[id].offset), names_[id].length);
            slots_[lookUp(name, texts).second] = id;
        }
    }

    ChunkedArray<SharedName> names_;    // never moves, so a snapshot can read it
    std::vector<std::uint32_t> slots_;  // ids by hash, open addressing
};

NodeStore::NodeStore()
    : supply_(std::make_shared<ChunkSupply>()),
      texts_(std::make_unique<Arena<char16_t>>()),
      children_(std::make_unique<Arena<Id>>()),
      names_(std::make_unique<SharedNames>()) {
    nodes_.setSupply(supply_.get());
    texts_->setSupply(supply_.get());
    children_->setSupply(supply_.get());
}
NodeStore::~NodeStore() = default;

NodeStore::Id NodeStore::addObject(Id parent, std::u16string_view caption,
                                   std::u16string_view path) {
    if (path == caption) {
        return append(parent, caption, {}, 0, 0);
    }
    return append(parent, caption, path, kOwnPathFlag, 0);
}

NodeStore::Id NodeStore::addValue(Id parent, std::u16string_view name, std::u16string_view text,
                                  ValueKind kind, std::u16string_view written) {
    auto bits = static_cast<std::uint8_t>(kValueFlag | kindBits(kind));
    text_layout::WrittenTail tail;
    const bool differs = !written.empty() && keepsWrittenText(kind) && written != text;
    if (differs) {
        const auto kept = static_cast<std::size_t>(
            std::mismatch(text.begin(), text.end(), written.begin(), written.end()).first -
            text.begin());
        tail = {static_cast<std::uint32_t>(kept), written.substr(kept)};
        bits = static_cast<std::uint8_t>(bits | kWrittenFlag);
    }
    const std::uint32_t shared = names_->find(name, *texts_);
    if (shared == SharedNames::kNone) {
        return append(parent, name, text, bits, kindIcon(kind), kNone, differs ? &tail : nullptr);
    }
    return append(parent, {}, text, static_cast<std::uint8_t>(bits | kSharedNameFlag),
                  kindIcon(kind), shared, differs ? &tail : nullptr);
}

NodeStore::Id NodeStore::addValue(Id parent, ValueBlock block, ValueKind kind) {
    checkRoom(parent);
    const std::uint32_t offset = texts_->adopt(std::move(block.units_), block.chunks_);
    return link(
        parent, offset,
        static_cast<std::uint8_t>(kValueFlag | kindBits(kind) | (block.narrow_ ? kNarrowFlag : 0)),
        kindIcon(kind));
}

void NodeStore::checkRoom(Id parent) const {
    if (nodes_.size() >= kMaxNodes) {
        throw Exception("Too many nodes");
    }
    if (parent != kNone && parent >= nodes_.size()) {
        throw Exception("Invalid parent node");
    }
}

NodeStore::Id NodeStore::append(Id parent, std::u16string_view first, std::u16string_view second,
                                std::uint8_t flags, int icon, std::uint32_t sharedName,
                                const text_layout::WrittenTail* tail) {
    checkRoom(parent);
    const std::uint64_t length1 = sharedName == kNone ? first.size() : sharedName;
    if (length1 > kMaxLength || second.size() > kMaxLength ||
        (tail != nullptr && tail->rest.size() > kMaxLength)) {
        throw Exception("The tree has no room for more nodes");
    }
    const bool narrow =
        fitsNarrow(first) && fitsNarrow(second) && (tail == nullptr || fitsNarrow(tail->rest));
    const auto lengthOrName = static_cast<std::uint32_t>(length1);
    const std::uint32_t offset =
        texts_->allocate(text_layout::blockUnits(lengthOrName, first, second, narrow, tail));
    text_layout::writeBlock(texts_->at(offset), lengthOrName, first, second, narrow, tail);
    return link(parent, offset, static_cast<std::uint8_t>(flags | (narrow ? kNarrowFlag : 0)),
                icon);
}

NodeStore::Id NodeStore::link(Id parent, std::uint32_t offset, std::uint8_t flags, int icon) {
    const auto id = static_cast<Id>(nodes_.size());
    const Id entry = id | ((flags & kValueFlag) ? kValueEntry : 0);
    if (parent == kNone) {
        if (!roots_.empty()) {
            settleChildren(roots_.back() & kIdBits);
        }
        roots_.push_back(entry);
    } else {
        appendChild(parent, entry);
    }
    const auto icon8 = static_cast<std::uint8_t>(icon);
    nodes_.push_back({parent, kNone, offset, icon8, icon8, flags});
    return id;
}

namespace {

// Units of the block that holds a child list of `count` children after its length: the
// next power of two, at least kFirstChildren.
std::uint64_t childBlockUnits(std::uint32_t count, std::uint32_t first) {
    return std::max<std::uint64_t>(first, std::bit_ceil(std::uint64_t{count} + 1));
}

}  // namespace

// A child list lives in a block of the child arena: its length, then the ids. When the
// block fills up, the list moves to one twice the size and leaves its old block to the
// next list that grows through that size. A document's nodes come in document order, so a
// node's list is complete once a sibling follows it: it then moves to a block of its own
// size (its length marked kSettledBit), and a big tree keeps little more than its lists'
// own room. A settled list that grows after all moves back to a growing block.
void NodeStore::appendChild(Id parent, Id entry) {
    Node& node = nodes_[parent];
    const std::uint32_t header = node.children == kNone ? 0 : children_->at(node.children)[0];
    const bool settled = header & kSettledBit;
    const std::uint32_t count = header & ~kSettledBit;
    if (count > 0) {
        settleChildren(children_->at(node.children)[count] & kIdBits);
    }
    const std::uint64_t units = childBlockUnits(count, kFirstChildren);
    const std::uint64_t needed = childBlockUnits(count + 1, kFirstChildren);
    if (node.children == kNone || settled || needed != units) {
        const std::uint32_t moved = takeChildBlock(needed);
        Id* to = children_->at(moved);
        if (node.children != kNone) {
            const Id* from = children_->at(node.children);
            std::copy(from + 1, from + count + 1, to + 1);
            if (!settled) {
                giveBackChildBlock(node.children, units);
            }
        }
        node.children = moved;
    }
    Id* list = children_->at(node.children);
    list[count + 1] = entry;
    list[0] = count + 1;
}

void NodeStore::settleChildren(Id id) {
    Node& node = nodes_[id];
    if (node.children == kNone) {
        return;
    }
    const Id* from = children_->at(node.children);
    const std::uint32_t count = from[0];
    const std::uint64_t units = childBlockUnits(count, kFirstChildren);
    // A list longer than a chunk stays in its growing block: a document seldom has another
    // list that long to take the block it would leave, so moving it would take its size in
    // fresh memory again, and copying it holds the UI thread long enough to be felt.
    if (count & kSettledBit || units == count + 1 || units > Arena<Id>::kChunkUnits) {
        return;
    }
    const std::uint32_t settled = children_->allocate(count + 1);
    Id* to = children_->at(settled);
    std::copy(from + 1, from + count + 1, to + 1);
    to[0] = count | kSettledBit;
    giveBackChildBlock(node.children, units);
    node.children = settled;
}

std::uint32_t NodeStore::takeChildBlock(std::uint64_t units) {
    const auto size = static_cast<std::size_t>(std::bit_width(units) - 1);
    if (freeChildBlocks_.size() > size && freeChildBlocks_[size] != kNone) {
        const std::uint32_t block = freeChildBlocks_[size];
        freeChildBlocks_[size] = children_->at(block)[0];
        return block;
    }
    return children_->allocate(units);
}

// A free block keeps the next free block of its size where a list keeps its length.
void NodeStore::giveBackChildBlock(std::uint32_t block, std::uint64_t units) {
    const auto size = static_cast<std::size_t>(std::bit_width(units) - 1);
    if (freeChildBlocks_.size() <= size) {
        freeChildBlocks_.resize(kBlockSizes, kNone);
    }
    children_->at(block)[0] = freeChildBlocks_[size];
    freeChildBlocks_[size] = block;
}

std::uint32_t NodeStore::childCount(Id parent) const {
    if (parent == kNone) {
        return static_cast<std::uint32_t>(roots_.size());
    }
    const Id children = nodes_[parent].children;
    return children == kNone ? 0 : children_->at(children)[0] & ~kSettledBit;
}

// Ids are given out in creation order, so every child list is sorted: a node's row is found
// by a search there rather than kept in each record.
std::uint32_t NodeStore::row(Id id) const {
    const Id parent = nodes_[id].parent;
    const Id* first = parent == kNone ? roots_.data() : children_->at(nodes_[parent].children) + 1;
    const Id* last = first + childCount(parent);
    return static_cast<std::uint32_t>(
        std::lower_bound(first, last, id,
                         [](Id entry, Id wanted) { return (entry & kIdBits) < wanted; }) -
        first);
}

void NodeStore::clear() {
    nodes_.clear();
    roots_.clear();
    roots_.shrink_to_fit();
    texts_->clear();
    children_->clear();
    names_->clear();
    freeChildBlocks_.clear();
    emptyArrays_.clear();
    supply_->clear();
}

NodeStore::Id NodeStore::childEntry(Id parent, std::uint32_t row) const {
    if (parent == kNone) {
        return roots_[row];
    }
    return children_->at(nodes_[parent].children)[row + 1];
}

void NodeStore::setImageIndex(Id id, int index) {
    nodes_[id].imageIndex = static_cast<std::uint8_t>(index);
}

void NodeStore::setSelectedIndex(Id id, int index) {
    nodes_[id].selectedIndex = static_cast<std::uint8_t>(index);
}

StoredText NodeStore::part(const Node& node, bool second) const {
    return part(node, texts_->at(node.offset), second);
}

namespace {

// The lengths at the start of a node's block, and where its texts begin.
template <typename Unit>
const Unit* readLengths(const char16_t* block, std::uint32_t& length1, std::uint32_t& length2) {
    return getLength(getLength(reinterpret_cast<const Unit*>(block), length1), length2);
}

}  // namespace

StoredText NodeStore::part(const Node& node, const char16_t* block, bool second) {
    std::uint32_t length1 = 0;
    std::uint32_t length2 = 0;
    if (node.flags & kNarrowFlag) {
        const unsigned char* texts = readLengths<unsigned char>(block, length1, length2);
        if (second) {
            return {texts + (node.flags & kSharedNameFlag ? 0 : length1), length2, true};
        }
        return {texts, length1, true};
    }
    const char16_t* texts = readLengths<char16_t>(block, length1, length2);
    if (second) {
        return {texts + (node.flags & kSharedNameFlag ? 0 : length1), length2, false};
    }
    return {texts, length1, false};
}

std::uint32_t NodeStore::sharedNameOf(const Node& node, const char16_t* block) {
    std::uint32_t shared = 0;
    if (node.flags & kNarrowFlag) {
        getLength(reinterpret_cast<const unsigned char*>(block), shared);
    } else {
        getLength(block, shared);
    }
    return shared;
}

namespace {

// Where a node's block ends, or, with `tail`, where its written tail's texts begin, its
// kept length and rest's length read into `kept` and `rest`.
template <typename Unit>
const Unit* blockEnd(const char16_t* block, bool sharedName, bool written, std::uint32_t& kept,
                     std::uint32_t& rest) {
    std::uint32_t length1 = 0;
    std::uint32_t length2 = 0;
    const Unit* end =
        readLengths<Unit>(block, length1, length2) + (sharedName ? 0 : length1) + length2;
    kept = rest = 0;
    if (written) {
        end = getLength(getLength(end, kept), rest);
    }
    return end;
}

}  // namespace

std::uint64_t NodeStore::blockUnits(const Node& node, const char16_t* block) {
    std::uint32_t kept = 0;
    std::uint32_t rest = 0;
    const bool shared = node.flags & kSharedNameFlag;
    const bool written = node.flags & kWrittenFlag;
    if (node.flags & kNarrowFlag) {
        const auto* start = reinterpret_cast<const unsigned char*>(block);
        const unsigned char* end = blockEnd<unsigned char>(block, shared, written, kept, rest);
        return (static_cast<std::uint64_t>(end - start) + rest + 1) / 2;
    }
    return static_cast<std::uint64_t>(blockEnd<char16_t>(block, shared, written, kept, rest) -
                                      block) +
           rest;
}

StoredText NodeStore::name(Id id) const {
    const Node& node = nodes_[id];
    if (node.flags & kSharedNameFlag) {
        return names_->name(sharedNameOf(node, texts_->at(node.offset)), *texts_);
    }
    return part(node, false);
}
StoredText NodeStore::text(Id id) const {
    return part(nodes_[id], true);
}

std::u16string NodeStore::written(Id id) const {
    const Node& node = nodes_[id];
    std::u16string text;
    part(node, true).appendTo(text);
    if (kindOf(node) == ValueKind::Boolean) {
        return std::u16string(writtenBoolean(text));
    }
    if (!(node.flags & kWrittenFlag)) {
        return text;
    }
    const char16_t* block = texts_->at(node.offset);
    const bool shared = node.flags & kSharedNameFlag;
    std::uint32_t kept = 0;
    std::uint32_t rest = 0;
    if (node.flags & kNarrowFlag) {
        const unsigned char* tail = blockEnd<unsigned char>(block, shared, true, kept, rest);
        text.resize(std::min<std::size_t>(text.size(), kept));
        text.append(tail, tail + rest);
    } else {
        const char16_t* tail = blockEnd<char16_t>(block, shared, true, kept, rest);
        text.resize(std::min<std::size_t>(text.size(), kept));
        text.append(tail, rest);
    }
    return text;
}

StoredText NodeStore::objectCaption(Id id) const {
    return part(nodes_[id], false);
}

StoredText NodeStore::path(Id id) const {
    const Node& node = nodes_[id];
    return part(node, node.flags & kOwnPathFlag);
}

NodeStore::Snapshot NodeStore::snapshot(std::size_t count) const {
    Snapshot snapshot;
    snapshot.size_ = std::min(count, nodes_.size());
    snapshot.nodeChunks_ = nodes_.chunks().chunkAddresses();
    snapshot.textChunks_ = texts_->chunks().chunkAddresses();
    snapshot.nameChunks_ = names_->names().chunks().chunkAddresses();
    snapshot.sharedNames_ = static_cast<std::uint32_t>(names_->names().size());
    return snapshot;
}

NodeStore::Id subtreeEnd(const NodeStore& store, NodeStore::Id id) {
    for (NodeStore::Id node = id; node != NodeStore::kNone; node = store.parent(node)) {
        const NodeStore::Id parent = store.parent(node);
        if (store.row(node) + 1 < store.childCount(parent)) {
            return store.child(parent, store.row(node) + 1);
        }
    }
    return static_cast<NodeStore::Id>(store.size());
}

}  // namespace tarvo
