#pragma once

#include <QObject>

#include "ui/memo.h"
#include "ui/tree_view.h"

namespace tarvo {

// Keeps the tree and the listing on the same node: selecting a node scrolls the listing to
// its line and marks it; moving the caret to a line selects its node in the tree, expanding
// its parents. A node without a line (an object with an empty path) marks nothing.
class TreeListingLink final : public QObject {
    Q_OBJECT
public:
    // Lives as long as `tree`.
    TreeListingLink(TTreeView& tree, TMemo& listing);

private:
    void nodeSelected(const QModelIndex& current);
    void caretMoved(int line);

    TTreeView& tree_;
    TMemo& listing_;
    // Set while the tree follows the listing, so the listing keeps the user's selection.
    bool following_ = false;
};

}  // namespace tarvo
