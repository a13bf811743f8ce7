#include "ui/tree_view.h"

#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "ui/caption_delegate.h"
#include "ui/node_text.h"
#include "ui/shown_text.h"
#include "ui/tree_lines.h"

#include <utility>

namespace tarvo {

TTreeView::TTreeView(Document& document, QWidget* parent)
    : QTreeView(parent), model_(new TreeModel(document, this)), fitTimer_(new QTimer(this)) {
    setModel(model_);
    setItemDelegate(new CaptionDelegate(this));
    setHeaderHidden(true);
    // The one column is as wide as the widest row shown, and at least as wide as the view.
    header()->setStretchLastSection(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Widening the column from a paint would lay out the view again inside that paint.
    fitTimer_->setSingleShot(true);
    fitTimer_->setInterval(0);
    connect(fitTimer_, &QTimer::timeout, this, &TTreeView::fitColumn);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        widest_ = 0;
        openBelow_.clear();
        fitColumn();
    });
    // The node selected stays selected when the arrays start or stop showing as nodes; an
    // array selected gives way to the nearest node above it.
    connect(model_, &TreeModel::arraysSwitching, this, [this] {
        keptSelection_ = NodeStore::kNone;
        for (QModelIndex node = currentIndex(); node.isValid(); node = node.parent()) {
            if (model_->idOf(node) != NodeStore::kNone) {
                keptSelection_ = model_->idOf(node);
                break;
            }
        }
    });
    connect(model_, &TreeModel::arraysSwitched, this, [this] {
        if (keptSelection_ == NodeStore::kNone) {
            return;
        }
        QModelIndex shown = model_->indexOf(std::exchange(keptSelection_, NodeStore::kNone));
        // Opening an array of a million elements to show the node would hold the window for
        // a long layout: the array is selected instead.
        for (QModelIndex up = shown.parent(); up.isValid(); up = up.parent()) {
            if (!isExpanded(up) && model_->rowCount(up) > kLargestOpenedToSelect) {
                shown = up;
            }
        }
        ExpandParentsOf(shown);
        setCurrentIndex(shown);
        scrollTo(shown);
    });
    connect(this, &QTreeView::collapsed, this, &TTreeView::setAsideOpenBelow);
    connect(this, &QTreeView::expanded, this, &TTreeView::reopenBelow);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setRootIsDecorated(true);
    setAnimated(false);
    setTextElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::StrongFocus);
    shownHighlight_ = palette().color(QPalette::Inactive, QPalette::Highlight);
    shownHighlightedText_ = palette().color(QPalette::Inactive, QPalette::HighlightedText);
    ShowSelectionUnfocused(false);
}

// The view paints its selection in the palette's inactive colours while it has no focus.
void TTreeView::ShowSelectionUnfocused(bool show) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     show ? shownHighlight_ : palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(
        QPalette::Inactive, QPalette::HighlightedText,
        show ? shownHighlightedText_ : palette.color(QPalette::Inactive, QPalette::Text));
    setPalette(palette);
}

void TTreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    // Rows all have one height, so no row's size changes with its text.
    constexpr int kRowsGoneThrough = 1024;
    if (topLeft.parent() != bottomRight.parent() ||
        bottomRight.row() - topLeft.row() < kRowsGoneThrough) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setLastRow(bottomRight.row());
        QAccessible::updateAccessibility(&event);
    }
}

void TTreeView::SetImages(const TImageList* images) {
    model_->setImages(images);
    if (images) {
        setIconSize(images->Size());
    }
}

namespace {

// Each parent opened on its own moves the rows after it along once (3 to 4 ms for 770,000
// rows), and one layout of every row costs some thirty times that: past this many closed
// parents, the whole layout costs less however many rows follow.
constexpr std::size_t kOpenOneByOneUpTo = 32;

}  // namespace

// Opened one by one, outermost first, the parents lay out only the rows they show: going 30
// levels deep beside 770,000 open rows took 4 ms so, and 100 to 300 ms with one layout of
// every row. With a layout pending, expand() only notes the node.
std::vector<NodeStore::Id> TTreeView::ExpandParentsOf(const QModelIndex& index) {
    std::vector<QModelIndex> closed;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent)) {
            closed.push_back(parent);
        }
    }
    std::vector<NodeStore::Id> opened;
    if (closed.empty()) {
        return opened;
    }
    std::reverse(closed.begin(), closed.end());
    if (closed.size() > kOpenOneByOneUpTo) {
        scheduleDelayedItemsLayout();
    }
    for (const QModelIndex& parent : closed) {
        expand(parent);
        if (const NodeStore::Id id = model_->idOf(parent); id != NodeStore::kNone) {
            opened.push_back(id);
        }
    }
    return opened;
}

void TTreeView::SelectNode(NodeStore::Id id) {
    const QModelIndex index = model_->indexOf(id);
    ExpandParentsOf(index);
    setCurrentIndex(index);
    scrollTo(index);
}

void TTreeView::ExpandNodes(const std::vector<NodeStore::Id>& ids) {
    if (ids.empty()) {
        return;
    }
    scheduleDelayedItemsLayout();
    for (const NodeStore::Id id : ids) {
        expand(model_->indexOf(id));
    }
}

void TTreeView::ExpandIndexes(const std::vector<QModelIndex>& indexes) {
    if (indexes.empty()) {
        return;
    }
    scheduleDelayedItemsLayout();
    for (const QModelIndex& index : indexes) {
        expand(index);
    }
}

TTreeNode TTreeView::TopItem() const {
    if (model_->rowCount() == 0) {
        return {};
    }
    QModelIndex top = indexAt(QPoint(1, 1));
    if (!top.isValid()) {
        top = model_->index(0, 0);
    }
    return {&model_->store(), model_->idOf(top)};
}

void TTreeView::fitColumn() {
    header()->resizeSection(0, std::max(widest_, viewport()->width()));
}

void TTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitColumn();
}

void TTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    const int right = visualRect(index).left() + horizontalOffset() +
                      itemDelegateForIndex(index)->sizeHint(option, index).width();
    if (right > widest_) {
        widest_ = right;
        fitTimer_->start();
    }
}

// Cells from the node's own level leftwards; levels scrolled out of view on the left are
// not visited, so a node deep down costs only the levels shown.
void TTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const int indent = indentation();
    TreeLinePainter lines(*painter, palette(), (9 * logicalDpiX() + 48) / 96);
    QRect cell(rect.right() + 1 - indent, rect.top(), indent, rect.height());
    auto hasNextSibling = [this](const QModelIndex& node) {
        return node.row() + 1 < model_->rowCount(node.parent());
    };
    const bool firstRoot = !index.parent().isValid() && index.row() == 0;
    lines.nodeCell(cell, !firstRoot, hasNextSibling(index), model_->hasChildren(index),
                   isExpanded(index));
    for (QModelIndex level = index.parent(); level.isValid(); level = level.parent()) {
        cell.translate(-indent, 0);
        if (cell.right() < 0 || cell.left() < rect.left()) {
            break;
        }
        if (hasNextSibling(level)) {
            lines.passingCell(cell);
        }
    }
}

// Runs after the view took the node's rows away, while it still marks the descendants
// that were open. With a new layout pending, the view only notes each change.
void TTreeView::setAsideOpenBelow(const QModelIndex& index) {
    // Arrays shown as nodes have no ids to note them by; the view keeps their open nodes.
    if (movingOpenState_ || model_->showsArrays()) {
        return;
    }
    std::vector<NodeStore::Id> open;
    std::vector<QModelIndex> pending{index};
    while (!pending.empty()) {
        const QModelIndex node = pending.back();
        pending.pop_back();
        const int rows = model_->rowCount(node);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model_->index(row, 0, node);
            if (isExpanded(child)) {
                open.push_back(model_->idOf(child));
                pending.push_back(child);
            }
        }
    }
    if (open.empty()) {
        return;
    }
    const QScopedValueRollback<bool> moving(movingOpenState_, true);
    scheduleDelayedItemsLayout();
    for (const NodeStore::Id id : open) {
        collapse(model_->indexOf(id));
    }
    openBelow_[model_->idOf(index)] = std::move(open);
}

void TTreeView::reopenBelow(const QModelIndex& index) {
    if (movingOpenState_ || model_->showsArrays()) {
        return;
    }
    const auto found = openBelow_.find(model_->idOf(index));
    if (found == openBelow_.end()) {
        return;
    }
    const std::vector<NodeStore::Id> open = std::move(found->second);
    openBelow_.erase(found);
    const QScopedValueRollback<bool> moving(movingOpenState_, true);
    scheduleDelayedItemsLayout();
    for (const NodeStore::Id id : open) {
        expand(model_->indexOf(id));
    }
}

void TTreeView::ForgetOpenBelow(NodeStore::Id id) {
    const NodeStore& store = model_->store();
    std::erase_if(openBelow_, [&](const auto& entry) {
        for (NodeStore::Id node = entry.first; node != NodeStore::kNone;
             node = store.parent(node)) {
            if (node == id) {
                return true;
            }
        }
        return false;
    });
}

void TTreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int sideways = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
    const QRect rect = visualRect(index);
    if (rect.isValid() && (rect.left() < 0 || rect.left() >= viewport()->width())) {
        horizontalScrollBar()->setValue(rect.left() + sideways - indentation());
    }
}

bool TTreeView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTreeView::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    // Only the part of the row inside the view counts: the rest is scrolled away.
    const QRect rect = visualRect(index);
    const QRect shown = rect.intersected(viewport()->rect());
    const QString caption = shownText(model_->data(index).toString()).text;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = shown.width() - iconSize().width() - 4 * margin;
    if (fontMetrics().horizontalAdvance(caption) > room) {
        QToolTip::showText(help->globalPos(), caption, viewport(), rect);
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace tarvo
