#pragma once

#include <QBasicTimer>
#include <QList>
#include <QObject>

#include "ui/tree_view.h"

class QAction;
class QMenu;

namespace tarvo {

// The tree's commands beyond viewing: Ctrl+C copies the selected node's value,
// Ctrl+Shift+C its path and `*` expands everything below it; the context menu (by a right
// click, or by the Menu key or Shift+F10 at the current node) copies a node's value, name,
// path (as the reader wrote it, or as jq, a JSON Pointer or JavaScript take it), listing
// line or whole subtree as listing, and expands or collapses everything below it; below
// those, the commands on the node and on the whole document the window adds.
class TreeActions final : public QObject {
    Q_OBJECT
public:
    // Lives as long as `tree`.
    explicit TreeActions(TTreeView& tree);

    void copyValue(NodeStore::Id id) const;
    void copyName(NodeStore::Id id) const;
    void copyPath(NodeStore::Id id) const;
    void copyJqPath(NodeStore::Id id) const;
    void copyPointerPath(NodeStore::Id id) const;
    void copyJavaScriptPath(NodeStore::Id id) const;
    void copyLine(NodeStore::Id id) const;
    void copySubtree(NodeStore::Id id) const;
    // Expands the node and the nodes below it, in document order, a slice per turn of the
    // event loop; `*` in the tree does the same. The tree lays out all the rows shown in one
    // pass at the end, so it stops before the rows it opens exceed the limit, leaves a node
    // whose own children exceed it as it is, and says so in a tooltip at the node.
    void expandAllBelow(NodeStore::Id id);
    void expandShownBelow(const QModelIndex& index);
    void collapseAllBelow(NodeStore::Id id);
    // Adds `action`, a command on the current node such as "Summarise records", that the
    // window owns and enables, below the expansion commands.
    void AddNodeAction(QAction* action) { nodeActions_.push_back(action); }
    // Ends the menu with `action`, a command on the whole document, such as Reload, that
    // the window owns and enables.
    void AddDocumentAction(QAction* action) { documentActions_.push_back(action); }
    // True while an expansion or collapse goes on.
    bool Busy() const { return sweep_.isActive(); }
    // The most rows one expansion opens: few enough that laying them all out in one pass
    // does not hold the window up noticeably.
    static constexpr std::size_t kDefaultExpandLimit = 100'000;
    void SetExpandLimit(std::size_t rows) { expandLimit_ = rows; }
    // The text shown when an expansion stopped at the limit after opening `rows` rows.
    static QString limitMessage(std::size_t rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The menu for the node at `at`, a point in the viewport, from a click.
    void showMenu(const QPoint& at);
    void showMenuAtCurrent();
    bool arrayKey(const QKeyEvent& key) const;
    void showArrayMenuFor(const QModelIndex& index, const QPoint& at);
    void showMenuFor(const QModelIndex& index, const QPoint& at);
    void stop();
    void sweepSlice();
    void finishExpansion(bool limited);
    void showLimit(const QModelIndex& node, std::size_t rows);

    TTreeView& tree_;
    // The expansion or collapse under way: the nodes from next_ up to end_ are still to do.
    QBasicTimer sweep_;
    bool expanding_ = false;
    NodeStore::Id top_ = NodeStore::kNone;
    NodeStore::Id next_ = 0;
    NodeStore::Id end_ = 0;
    std::size_t expandLimit_ = kDefaultExpandLimit;
    std::size_t rowsOpened_ = 0;
    QList<QAction*> nodeActions_;
    QList<QAction*> documentActions_;
};

}  // namespace tarvo
