#include "ui/tree_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

#include "ui/node_text.h"
#include "ui/tree_lines.h"

namespace tarvo {

QString TTreeNode::Text() const {
    return nodeCaption(*store_, id_);
}

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TreeModel::setImages(const TImageList* images) {
    beginResetModel();
    images_ = images;
    iconCache_.clear();
    endResetModel();
}

NodeStore::Id TreeModel::storeParent(const TTreeNode& parent) const {
    return parent ? parent.Id() : NodeStore::kNone;
}

TTreeNode TreeModel::addObject(TTreeNode parent, std::u16string_view caption,
                               std::u16string_view path) {
    const NodeStore::Id p = storeParent(parent);
    if (updateDepth_ == 0) {
        announceWaitingRoots();
        const int row = static_cast<int>(store_.childCount(p));
        beginInsertRows(indexOf(p), row, row);
        const NodeStore::Id id = store_.addObject(p, caption, path);
        endInsertRows();
        return {&store_, id};
    }
    const NodeStore::Id id = store_.addObject(p, caption, path);
    noteAdded(p);
    return {&store_, id};
}

TTreeNode TreeModel::addValue(TTreeNode parent, std::u16string_view name, std::u16string_view text,
                              ValueKind kind) {
    const NodeStore::Id p = storeParent(parent);
    if (updateDepth_ == 0) {
        announceWaitingRoots();
        const int row = static_cast<int>(store_.childCount(p));
        beginInsertRows(indexOf(p), row, row);
        const NodeStore::Id id = store_.addValue(p, name, text, kind);
        endInsertRows();
        return {&store_, id};
    }
    const NodeStore::Id id = store_.addValue(p, name, text, kind);
    noteAdded(p);
    return {&store_, id};
}

// Children of a node created in this update need no announcement of their own: they
// arrive with their parent's row.
void TreeModel::noteAdded(NodeStore::Id parent) {
    if (parent != NodeStore::kNone && parent >= firstUnannounced_) {
        return;
    }
    // Siblings mostly arrive together, so the last parent's counter is usually the one.
    if (!lastPendingCount_ || parent != lastPendingParent_) {
        auto [it, inserted] = pendingCounts_.try_emplace(parent, 0);
        if (inserted) {
            pendingParents_.push_back(parent);
            pendingNodes_ += parent != NodeStore::kNone;
        }
        lastPendingParent_ = parent;
        lastPendingCount_ = &it->second;
    }
    ++*lastPendingCount_;
}

void TreeModel::beginUpdate() {
    if (updateDepth_++ == 0 && !rootsWaiting_) {
        firstUnannounced_ = static_cast<NodeStore::Id>(store_.size());
    }
}

void TreeModel::announce(NodeStore::Id parent) {
    const auto total = static_cast<int>(store_.childCount(parent));
    const auto added = static_cast<int>(pendingCounts_[parent]);
    beginInsertRows(indexOf(parent), total - added, total - 1);
    pendingCounts_.erase(parent);
    pendingNodes_ -= parent != NodeStore::kNone;
    endInsertRows();
}

void TreeModel::endUpdate(bool rootsMayWait) {
    if (--updateDepth_ > 0) {
        return;
    }
    rootsWaiting_ = false;
    for (const NodeStore::Id parent : pendingParents_) {
        if (parent == NodeStore::kNone && rootsMayWait) {
            const auto shown = static_cast<std::uint32_t>(rowCount());
            if (shown > 0 && pendingCounts_[parent] < shown / 2) {
                rootsWaiting_ = true;
                continue;
            }
        }
        announce(parent);
    }
    pendingParents_.clear();
    lastPendingCount_ = nullptr;
    if (rootsWaiting_) {
        // Everything from the first waiting root on is created under waiting roots.
        pendingParents_.push_back(NodeStore::kNone);
        firstUnannounced_ = store_.child(NodeStore::kNone, static_cast<std::uint32_t>(rowCount()));
    } else {
        firstUnannounced_ = static_cast<NodeStore::Id>(store_.size());
    }
}

void TreeModel::announceWaitingRoots() {
    if (rootsWaiting_) {
        beginUpdate();
        endUpdate();
    }
}

void TreeModel::clear() {
    beginResetModel();
    store_.clear();
    pendingCounts_.clear();
    pendingParents_.clear();
    pendingNodes_ = 0;
    lastPendingCount_ = nullptr;
    rootsWaiting_ = false;
    firstUnannounced_ = 0;
    endResetModel();
}

std::size_t TreeModel::announcedNodes() const {
    return updateDepth_ > 0 || rootsWaiting_ ? firstUnannounced_ : store_.size();
}

QModelIndex TreeModel::indexOf(NodeStore::Id id) const {
    if (id == NodeStore::kNone) {
        return {};
    }
    return createIndex(static_cast<int>(store_.row(id)), 0, static_cast<quintptr>(id));
}

NodeStore::Id TreeModel::idOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<NodeStore::Id>(index.internalId()) : NodeStore::kNone;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent)) {
        return {};
    }
    const NodeStore::Id id = store_.child(idOf(parent), static_cast<std::uint32_t>(row));
    return createIndex(row, 0, static_cast<quintptr>(id));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    return indexOf(store_.parent(idOf(child)));
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) {
        return 0;
    }
    const NodeStore::Id id = idOf(parent);
    std::uint32_t count = store_.childCount(id);
    if (id == NodeStore::kNone ? !pendingCounts_.empty() : pendingNodes_ > 0) {
        if (const auto it = pendingCounts_.find(id); it != pendingCounts_.end()) {
            count -= it->second;
        }
    }
    return static_cast<int>(count);
}

int TreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QIcon TreeModel::icon(int imageIndex, int selectedIndex) const {
    if (!images_) {
        return {};
    }
    const int count = images_->Count();
    if (iconCache_.empty()) {
        iconCache_.resize(static_cast<std::size_t>(count * count));
    }
    if (imageIndex < 0 || imageIndex >= count || selectedIndex < 0 || selectedIndex >= count) {
        return {};
    }
    QIcon& icon = iconCache_[static_cast<std::size_t>(imageIndex * count + selectedIndex)];
    if (icon.isNull()) {
        icon.addPixmap(images_->Pixmap(imageIndex), QIcon::Normal);
        icon.addPixmap(images_->Pixmap(selectedIndex), QIcon::Selected);
    }
    return icon;
}

namespace {

// Qt lays out the whole text of a row each time it sizes or paints it, so a caption of
// millions of characters (a huge string value, the path of a node a million levels deep)
// would stall the view for seconds or exhaust its memory. The view shows the start of such
// a caption; the node keeps it whole.
constexpr qsizetype kShownCaption = 4096;

QString shownCaption(const NodeStore& store, NodeStore::Id id) {
    QString caption = nodeCaption(store, id, kShownCaption);
    if (static_cast<qsizetype>(nodeCaptionLength(store, id)) > kShownCaption) {
        if (caption.back().isHighSurrogate()) {
            caption.chop(1);
        }
        caption += u'\u2026';
    }
    return caption;
}

}  // namespace

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const NodeStore::Id id = idOf(index);
    switch (role) {
        case Qt::DisplayRole:
            return shownCaption(store_, id);
        case Qt::DecorationRole:
            return icon(store_.imageIndex(id), store_.selectedIndex(id));
        default:
            return {};
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

TTreeNode TTreeNodes::Add(TTreeNode sibling, std::u16string_view caption) {
    return Add(sibling, caption, caption);
}

TTreeNode TTreeNodes::Add(TTreeNode sibling, std::u16string_view caption,
                          std::u16string_view path) {
    TTreeNode parent;
    if (sibling && sibling.Store()->parent(sibling.Id()) != NodeStore::kNone) {
        parent = TTreeNode(sibling.Store(), sibling.Store()->parent(sibling.Id()));
    }
    return model_->addObject(parent, caption, path);
}

TTreeNode TTreeNodes::AddChild(TTreeNode parent, std::u16string_view caption) {
    return model_->addObject(parent, caption, caption);
}

TTreeNode TTreeNodes::AddChild(TTreeNode parent, std::u16string_view caption,
                               std::u16string_view path) {
    return model_->addObject(parent, caption, path);
}

TTreeNode TTreeNodes::AddChildValue(TTreeNode parent, std::u16string_view name,
                                    std::u16string_view text, ValueKind kind) {
    return model_->addValue(parent, name, text, kind);
}

TTreeView::TTreeView(QWidget* parent)
    : QTreeView(parent), model_(new TreeModel(this)), fitTimer_(new QTimer(this)) {
    setModel(model_);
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
    // The selection is hidden while another control has the focus.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    setPalette(palette);
}

void TTreeView::SetImages(const TImageList* images) {
    model_->setImages(images);
    if (images) {
        setIconSize(images->Size());
    }
}

// Expanding a node lays out the rows below it at once, and inserting them moves every row
// after: a path of dozens of parents under a root of a hundred thousand children took
// half a second. With a layout pending, expand() only notes the node, and the one layout
// that follows costs about what one expansion did.
void TTreeView::ExpandParentsOf(const QModelIndex& index) {
    std::vector<QModelIndex> parents;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!isExpanded(parent)) {
            parents.push_back(parent);
        }
    }
    if (parents.empty()) {
        return;
    }
    scheduleDelayedItemsLayout();
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) {
        expand(*parent);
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
    if (movingOpenState_) {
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
    if (movingOpenState_) {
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
    const QString caption = model_->data(index).toString();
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
