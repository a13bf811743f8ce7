#pragma once

#include <QColor>
#include <QTimer>
#include <QTreeView>
#include <unordered_map>

#include "ui/tree_model.h"

namespace tarvo {

// The read-only tree of JSON nodes: no editing, no sorting, nodes in insertion order,
// dotted lines joining the nodes, root lines included, and a tooltip with the whole caption
// where the row shows it cut. Captions wider than the view scroll sideways.
class TTreeView final : public QTreeView {
    Q_OBJECT
public:
    // The tree of `document`'s nodes, which must outlive the view.
    explicit TTreeView(Document& document, QWidget* parent = nullptr);

    TTreeNodes Items() { return TTreeNodes(*model_); }
    // The node shown in the top row, empty when the tree shows nothing.
    TTreeNode TopItem() const;
    void SetImages(const TImageList* images);
    void SetIndent(int pixels) { setIndentation(pixels); }
    TreeModel& Model() { return *model_; }
    // Expands every parent of `index`, laying out no more rows than they open, and returns
    // those that were closed, outermost first.
    std::vector<NodeStore::Id> ExpandParentsOf(const QModelIndex& index);
    // Makes the node current, with its parents opened, and brings it into view.
    void SelectNode(NodeStore::Id id);
    // Expands the nodes, laying the tree out once for all of them.
    void ExpandNodes(const std::vector<NodeStore::Id>& ids);
    void ExpandIndexes(const std::vector<QModelIndex>& indexes);

    // Scrolls vertically as a tree view does, but sideways only when the node's start is
    // out of view: a row wider than the view would otherwise send it back to the left edge
    // at every click.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Forgets which nodes below `id` were open, so that opening `id` again shows only its
    // children.
    void ForgetOpenBelow(NodeStore::Id id);
    // The selection is hidden while another control has the focus, unless it is to be shown
    // then, in the style's colours for an unfocused view (the find field shows its match so).
    void ShowSelectionUnfocused(bool show);

    // A change to many rows, such as every root's caption when the values' look changes,
    // repaints the rows in view: QTreeView would go through every row of the range.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = {}) override;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    void fitColumn();
    void setAsideOpenBelow(const QModelIndex& index);
    void reopenBelow(const QModelIndex& index);

    TreeModel* model_;
    // The widest row painted since the tree was last cleared: measuring every caption of a
    // big tree up front would lay out millions of texts, so only the rows shown count.
    mutable int widest_ = 0;
    QTimer* fitTimer_;
    // The open nodes below each collapsed node, kept here instead of in the view. A view
    // opening a node whose descendants it still holds open inserts their rows level by
    // level, which is quadratic (seconds for a hundred thousand rows); reopening them while
    // a whole new layout is pending lays them out in one pass.
    std::unordered_map<NodeStore::Id, std::vector<NodeStore::Id>> openBelow_;
    bool movingOpenState_ = false;
    // The node selected when the arrays start or stop showing as nodes, to select again; not
    // by opening a closed node of more rows than this.
    NodeStore::Id keptSelection_ = NodeStore::kNone;
    static constexpr int kLargestOpenedToSelect = 100000;
    QColor shownHighlight_;
    QColor shownHighlightedText_;
};

}  // namespace tarvo
