#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/node_store.h"

namespace tarvo {

// The nodes a filter keeps, the matches with their ancestors, laid out so that a view over
// them answers each question in constant or logarithmic time: every kept node's kept
// children in a row, its row among them, and the kept nodes that have a listing line. It is
// made on a worker and handed whole to the views, which only read it.
//
// Ids come in document order (a parent before its children, a subtree in one run), so a
// tree that grows as more nodes are filtered only ever gains last children and later
// lines: a newly kept ancestor is one the walk had still open, all of whose nodes came
// after every node kept so far.
class VisibleTree {
public:
    using Id = NodeStore::Id;

    // Nodes kept, matches among them, and the nodes filtered, from the first.
    std::size_t size() const { return ids_.size(); }
    std::size_t matches() const { return matches_; }
    std::size_t filtered() const { return filtered_; }

    // The kept nodes in document order; a grown tree keeps those of the tree it grew from
    // first.
    Id node(std::size_t index) const { return ids_[index]; }
    bool contains(Id id) const { return indexOf(id) != kNotKept; }
    // The kept node's row among its parent's kept children (or among the kept roots).
    std::uint32_t row(Id id) const { return rows_[indexOf(id)]; }
    // How many kept children a kept node has; kNone: how many kept roots.
    std::uint32_t childCount(Id parent) const;
    Id child(Id parent, std::uint32_t row) const { return idOf(children(parent).first[row]); }
    // A kept node's kept children (kNone: the kept roots) as entries: each child's id, marked
    // when it is a value, so that a view need not read the node to know.
    struct Children {
        const Id* first = nullptr;
        std::uint32_t count = 0;
    };
    Children children(Id parent) const;
    // Ids stay below NodeStore::kMaxNodes, which leaves this bit free.
    static constexpr Id kValueEntry = 0x80000000u;
    static Id idOf(Id entry) { return entry & ~kValueEntry; }
    static bool isValueEntry(Id entry) { return entry & kValueEntry; }

    // The tree this one grew from, as the builder built it before: its size, and its kept
    // parents that have gained kept children since (kNone for the roots), each with how
    // many it had then. They are few: the parents on the path the walk had open, and the
    // roots.
    std::size_t grownFrom() const { return grownFrom_; }
    const std::vector<std::pair<Id, std::uint32_t>>& grownParents() const { return grown_; }

    // The kept nodes that have a listing line, in document order.
    std::size_t lineCount() const { return lines_.size(); }
    Id lineNode(std::size_t line) const { return lines_[line]; }
    // The line of `id` among them, -1 when it has none.
    std::ptrdiff_t lineOf(Id id) const;

private:
    friend class VisibleTreeBuilder;
    static constexpr std::uint32_t kNotKept = 0xFFFFFFFFu;

    std::uint32_t indexOf(Id id) const;

    std::vector<Id> ids_;              // kept nodes, in document order
    std::vector<std::uint32_t> rows_;  // by index in ids_
    // The kept children of ids_[i] are children_[childStart_[i]] up to childStart_[i + 1].
    std::vector<std::uint32_t> childStart_;
    std::vector<Id> children_;  // entries
    std::vector<Id> roots_;     // entries
    std::vector<Id> lines_;
    std::size_t matches_ = 0;
    std::size_t filtered_ = 0;
    std::size_t grownFrom_ = 0;
    std::vector<std::pair<Id, std::uint32_t>> grown_;
};

// Builds a VisibleTree from the matches of the nodes in document order, as they are found;
// the tree can be taken at any point and building goes on after.
class VisibleTreeBuilder {
public:
    using Id = NodeStore::Id;

    // Keeps `matches`, found among the nodes up to `filtered` (those of `nodes` before it),
    // in increasing order and after every match added before, with their ancestors.
    void add(const NodeStore::Snapshot& nodes, const std::vector<Id>& matches, Id filtered);
    std::size_t filtered() const { return filtered_; }
    // The tree so far, grown from the one built before.
    std::shared_ptr<const VisibleTree> build();

private:
    void keep(const NodeStore::Snapshot& nodes, Id id, std::uint32_t parent);
    bool kept(Id id) const {
        return id < keptBits_.size() * 64 && (keptBits_[id / 64] >> id % 64) & 1;
    }

    std::vector<Id> ids_;
    std::vector<std::uint32_t> parents_;  // index in ids_ of each kept node's parent
    std::vector<std::uint32_t> rows_;
    std::vector<std::uint32_t> childCounts_;
    std::vector<bool> values_;
    std::uint32_t rootCount_ = 0;
    std::vector<Id> lines_;
    std::vector<std::uint64_t> keptBits_;
    std::vector<Id> chain_;  // ancestors still to keep, deepest first
    std::size_t built_ = 0;  // nodes in the tree built before
    std::vector<std::pair<Id, std::uint32_t>> grown_;
    std::size_t matches_ = 0;
    std::size_t filtered_ = 0;
};

}  // namespace tarvo
