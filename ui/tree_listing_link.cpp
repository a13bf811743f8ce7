/*
 * Mirrors the tree's current node as the listing's marked line, and moves the tree's current node
 * when the listing's caret moves. A flag set while the tree follows the caret stops the tree's
 * resulting current-change from marking the listing again.
 */
#include "ui/tree_listing_link.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>

namespace tarvo {

TreeListingLink::TreeListingLink(TTreeView& tree, TMemo& listing)
    : QObject(&tree), tree_(tree), listing_(listing) {
    connect(tree_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { nodeSelected(current); });
    connect(&listing_, &TMemo::caretMoved, this, &TreeListingLink::caretMoved);
}

void TreeListingLink::nodeSelected(const QModelIndex& current) {
    if (following_) {
        return;
    }
    const NodeStore::Id id = tree_.Model().idOf(current);
    // -1 covers both a missing node and a node with no line, and clears the mark.
    const int line = id == NodeStore::kNone ? -1 : listing_.Lines().LineOf(id);
    if (line < 0) {
        listing_.unmark();
    } else {
        listing_.markLine(line);
    }
}

void TreeListingLink::caretMoved(int line) {
    const NodeStore::Id id = listing_.Lines().NodeAt(line);
    // Skips lines without a node, the node already current, and nodes the model does not show.
    if (id == NodeStore::kNone || tree_.Model().idOf(tree_.currentIndex()) == id ||
        !tree_.Model().shows(id)) {
        return;
    }
    const QModelIndex index = tree_.Model().indexOf(id);
    // Restored to false when the method returns.
    const QScopedValueRollback<bool> following(following_, true);
    tree_.scrollTo(index);
    tree_.setCurrentIndex(index);
}

}  // namespace tarvo
