/*
 * The builder appends each match, after its ancestors not yet kept, to arrays indexed in keeping
 * order, and gives each node its row among its parent's kept children. build copies those arrays
 * into a new tree, turns the child counts into start offsets and puts each entry at its parent's
 * start plus its row. Lookups by id binary-search the sorted ids_ and lines_.
 */
#include "model/visible_tree.h"

#include <algorithm>

namespace tarvo {

std::uint32_t VisibleTree::indexOf(Id id) const {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    // Any id not kept gives kNotKept, which childCount and children answer with no children.
    return at != ids_.end() && *at == id ? static_cast<std::uint32_t>(at - ids_.begin()) : kNotKept;
}

std::uint32_t VisibleTree::childCount(Id parent) const {
    if (parent == NodeStore::kNone) {
        return static_cast<std::uint32_t>(roots_.size());
    }
    const std::uint32_t index = indexOf(parent);
    // childStart_ holds one entry more than ids_, so index + 1 is in range: starts 0, 2, 5 give
    // the second kept node 3 children.
    return index == kNotKept ? 0 : childStart_[index + 1] - childStart_[index];
}

VisibleTree::Children VisibleTree::children(Id parent) const {
    if (parent == NodeStore::kNone) {
        return {roots_.data(), static_cast<std::uint32_t>(roots_.size())};
    }
    const std::uint32_t index = indexOf(parent);
    if (index == kNotKept) {
        return {};
    }
    return {children_.data() + childStart_[index], childStart_[index + 1] - childStart_[index]};
}

std::ptrdiff_t VisibleTree::lineOf(Id id) const {
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), id);
    return at != lines_.end() && *at == id ? at - lines_.begin() : -1;
}

// A match's ancestors up to the nearest one kept already are kept first, outermost first:
// they come after every node kept so far (see VisibleTree), so the kept nodes stay in
// document order and every node's parent is kept before it.
void VisibleTreeBuilder::add(const NodeStore::Snapshot& nodes, const std::vector<Id>& matches,
                             Id filtered) {
    for (const Id match : matches) {
        chain_.clear();
        Id ancestor = match;
        // Stops at the nearest kept ancestor or above the root; chain_ then lists the nodes to
        // keep, deepest first.
        while (ancestor != NodeStore::kNone && !kept(ancestor)) {
            chain_.push_back(ancestor);
            ancestor = nodes.parent(ancestor);
        }
        std::uint32_t parent = VisibleTree::kNotKept;
        // ids_ stays sorted, so a binary search finds the kept ancestor's index.
        if (ancestor != NodeStore::kNone) {
            parent = static_cast<std::uint32_t>(
                std::lower_bound(ids_.begin(), ids_.end(), ancestor) - ids_.begin());
        }
        for (auto node = chain_.rbegin(); node != chain_.rend(); ++node) {
            keep(nodes, *node, parent);
            // The node just kept, the last in ids_, is the parent of the next one in the chain.
            parent = static_cast<std::uint32_t>(ids_.size() - 1);
        }
    }
    matches_ += matches.size();
    // filtered_ never goes back, whatever a call passes.
    filtered_ = std::max<std::size_t>(filtered_, filtered);
}

// A node's listing line is that of a value, or of an object with a path, as the document
// lists them.
void VisibleTreeBuilder::keep(const NodeStore::Snapshot& nodes, Id id, std::uint32_t parent) {
    if (keptBits_.size() <= id / 64) {
        // At least doubles, so growing ids resize the bits only a few times.
        keptBits_.resize(std::max<std::size_t>(id / 64 + 1, 2 * keptBits_.size()));
    }
    keptBits_[id / 64] |= std::uint64_t{1} << id % 64;
    // Only parents in the tree built before, or the roots, are recorded, each once with its count
    // before its first new child since that build.
    if (parent == VisibleTree::kNotKept || parent < built_) {
        const Id parentId = parent == VisibleTree::kNotKept ? NodeStore::kNone : ids_[parent];
        const std::uint32_t count =
            parent == VisibleTree::kNotKept ? rootCount_ : childCounts_[parent];
        if (std::none_of(grown_.begin(), grown_.end(),
                         [&](const auto& grown) { return grown.first == parentId; })) {
            grown_.emplace_back(parentId, count);
        }
    }
    ids_.push_back(id);
    parents_.push_back(parent);
    // The new node's row is its parent's kept children so far, which then rise by one.
    rows_.push_back(parent == VisibleTree::kNotKept ? rootCount_++ : childCounts_[parent]++);
    childCounts_.push_back(0);
    values_.push_back(nodes.isValue(id));
    if (nodes.isValue(id) || nodes.path(id).length > 0) {
        lines_.push_back(id);
    }
}

std::shared_ptr<const VisibleTree> VisibleTreeBuilder::build() {
    auto tree = std::make_shared<VisibleTree>();
    // The next build's grown parents are those below this size.
    tree->grownFrom_ = std::exchange(built_, ids_.size());
    tree->grown_ = std::exchange(grown_, {});
    tree->ids_ = ids_;
    tree->rows_ = rows_;
    tree->lines_ = lines_;
    tree->matches_ = matches_;
    tree->filtered_ = filtered_;
    tree->childStart_.resize(ids_.size() + 1);
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        tree->childStart_[i] = start;
        start += childCounts_[i];
    }
    tree->childStart_[ids_.size()] = start;
    tree->children_.resize(start);
    tree->roots_.resize(rootCount_);
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        const Id entry = ids_[i] | (values_[i] ? VisibleTree::kValueEntry : 0);
        if (parents_[i] == VisibleTree::kNotKept) {
            tree->roots_[rows_[i]] = entry;
        } else {
            tree->children_[tree->childStart_[parents_[i]] + rows_[i]] = entry;
        }
    }
    return tree;
}

}  // namespace tarvo
