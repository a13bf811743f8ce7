#include "ui/tree_model.h"

#include "model/node_steps.h"
#include "ui/document_events.h"
#include "ui/node_text.h"

namespace tarvo {

QString TTreeNode::Text() const {
    return nodeCaption(*store_, id_);
}

TreeModel::TreeModel(Document& document, QObject* parent)
    : QAbstractItemModel(parent), document_(document) {
    auto* events = new DocumentEvents(document_, this);
    connect(events, &DocumentEvents::sliceBegan, this, [this] {
        loading_ = true;
        refreshArrays();
        beginUpdate();
    });
    connect(events, &DocumentEvents::sliceEnded, this,
            [this](bool lastSlice) { endUpdate(/*rootsMayWait=*/!lastSlice); });
    // A load that was stopped has no last slice to show the roots still waiting.
    connect(events, &DocumentEvents::loadEnded, this, [this] {
        announceWaitingRoots();
        loading_ = false;
        refreshArrays();
    });
    connect(events, &DocumentEvents::aboutToClear, this, [this] {
        emit documentClearing();
        beginResetModel();
        arrays_.reset();
    });
    // A filter shown goes with the nodes it kept.
    connect(events, &DocumentEvents::wasCleared, this, [this] {
        kept_.reset();
        keptBefore_.clear();
        forgetPending();
        endResetModel();
        emit documentCleared();
        refreshArrays();
    });
}

void TreeModel::setImages(const TImageList* images) {
    beginResetModel();
    images_ = images;
    iconCache_.clear();
    endResetModel();
}

NodeStore::Id TreeModel::storeParent(const TTreeNode& parent) const {
    return parent ? parent.Id() : NodeStore::kNone;
}

template <typename Add>
TTreeNode TreeModel::addNode(TTreeNode parent, Add add) {
    const NodeStore::Id p = storeParent(parent);
    // Nodes added one by one show in the store's tree until a load ends or the arrays are
    // asked for again.
    switchArrays(false);
    // A filter shown takes in new nodes as it grows; unfiltered views get them all at once.
    if (kept_) {
        const NodeStore::Id id = add(p);
        takeEverythingAsAnnounced();
        return {&store(), id};
    }
    if (updateDepth_ == 0) {
        announceWaitingRoots();
        const int row = static_cast<int>(store().childCount(p));
        beginInsertRows(indexOf(p), row, row);
        const NodeStore::Id id = add(p);
        scanned_ = id + 1;
        endInsertRows();
        return {&store(), id};
    }
    const NodeStore::Id id = add(p);
    // Counted at once, so that the rows announced stay right within the update.
    noteAddedSinceScan();
    return {&store(), id};
}

TTreeNode TreeModel::addObject(TTreeNode parent, std::u16string_view caption,
                               std::u16string_view path) {
    return addNode(parent, [&](NodeStore::Id p) { return store().addObject(p, caption, path); });
}

TTreeNode TreeModel::addValue(TTreeNode parent, std::u16string_view name, std::u16string_view text,
                              ValueKind kind) {
    return addNode(parent, [&](NodeStore::Id p) { return store().addValue(p, name, text, kind); });
}

TTreeNode TreeModel::addValue(TTreeNode parent, ValueBlock block, ValueKind kind) {
    return addNode(parent,
                   [&](NodeStore::Id p) { return store().addValue(p, std::move(block), kind); });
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

// The nodes added since the last look, whoever added them.
void TreeModel::noteAddedSinceScan() {
    const auto size = static_cast<NodeStore::Id>(store().size());
    for (NodeStore::Id id = scanned_; id < size; ++id) {
        noteAdded(store().parent(id));
    }
    scanned_ = size;
}

void TreeModel::beginUpdate() {
    if (updateDepth_++ == 0 && !rootsWaiting_) {
        firstUnannounced_ = static_cast<NodeStore::Id>(store().size());
    }
}

void TreeModel::announce(NodeStore::Id parent) {
    const auto total = static_cast<int>(store().childCount(parent));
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
    if (kept_) {
        const bool grew = scanned_ < store().size();
        takeEverythingAsAnnounced();
        if (grew) {
            emit documentGrew();
        }
        return;
    }
    const bool grew = scanned_ < store().size();
    noteAddedSinceScan();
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
        firstUnannounced_ = store().child(NodeStore::kNone, static_cast<std::uint32_t>(rowCount()));
    } else {
        firstUnannounced_ = static_cast<NodeStore::Id>(store().size());
    }
    if (grew) {
        emit documentGrew();
    }
}

void TreeModel::announceWaitingRoots() {
    if (rootsWaiting_) {
        beginUpdate();
        endUpdate();
    }
}

void TreeModel::clear() {
    document_.clear();
}

void TreeModel::forgetPending() {
    pendingCounts_.clear();
    pendingParents_.clear();
    pendingNodes_ = 0;
    lastPendingCount_ = nullptr;
    rootsWaiting_ = false;
    firstUnannounced_ = 0;
    scanned_ = 0;
}

// While a filter is shown the unfiltered views are not told of new nodes: showing them
// again resets them, with every node there is.
void TreeModel::takeEverythingAsAnnounced() {
    forgetPending();
    if (updateDepth_ == 0) {
        firstUnannounced_ = static_cast<NodeStore::Id>(store().size());
    }
    scanned_ = static_cast<NodeStore::Id>(store().size());
}

void TreeModel::showOnly(std::shared_ptr<const VisibleTree> kept) {
    beginResetModel();
    kept_ = std::move(kept);
    keptBefore_.clear();
    arrays_.reset();
    takeEverythingAsAnnounced();
    endResetModel();
    refreshArrays();
}

void TreeModel::showArrays(bool on) {
    arraysWanted_ = on;
    refreshArrays();
}

void TreeModel::refreshArrays() {
    switchArrays(arraysWanted_ && !kept_ && !loading_);
}

void TreeModel::switchArrays(bool show) {
    if (show == (arrays_ != nullptr)) {
        return;
    }
    emit arraysSwitching();
    beginResetModel();
    arrays_ = show ? std::make_unique<ArrayTree>(store()) : nullptr;
    takeEverythingAsAnnounced();
    endResetModel();
    emit arraysSwitched();
}

QModelIndex TreeModel::indexOfHandle(ArrayTree::Handle handle) const {
    if (handle == ArrayTree::kTop) {
        return {};
    }
    return makeIndex(static_cast<int>(arrays_->placeOf(handle).row), handle, isValueHandle(handle));
}

std::vector<PathStep> TreeModel::stepsOf(const QModelIndex& index) const {
    if (arrays_ && index.isValid()) {
        return arrays_->steps(handleOf(index));
    }
    const NodeStore::Id id = idOf(index);
    return id == NodeStore::kNone ? std::vector<PathStep>{} : nodeSteps(store(), id);
}

// The new kept nodes come after the old ones, each a new last child of its parent (see
// VisibleTree); the parents kept before that gained children are announced once each. A
// tree grown from another than the one shown is shown anew.
void TreeModel::showMore(std::shared_ptr<const VisibleTree> kept) {
    if (!kept_ || kept->grownFrom() != kept_->size()) {
        showOnly(std::move(kept));
        return;
    }
    kept_ = std::move(kept);
    for (const auto& [parent, before] : kept_->grownParents()) {
        keptBefore_[parent] = before;
    }
    for (const auto& [parent, before] : kept_->grownParents()) {
        beginInsertRows(indexOf(parent), static_cast<int>(before),
                        static_cast<int>(kept_->childCount(parent)) - 1);
        keptBefore_.erase(parent);
        endInsertRows();
    }
}

bool TreeModel::shows(NodeStore::Id id) const {
    if (arrays_) {
        return true;
    }
    if (kept_) {
        return kept_->contains(id);
    }
    NodeStore::Id root = id;
    while (store().parent(root) != NodeStore::kNone) {
        root = store().parent(root);
    }
    return static_cast<int>(store().row(root)) < rowCount();
}

std::size_t TreeModel::announcedNodes() const {
    return updateDepth_ > 0 || rootsWaiting_ ? firstUnannounced_ : store().size();
}

QModelIndex TreeModel::indexOf(NodeStore::Id id) const {
    if (id == NodeStore::kNone) {
        return {};
    }
    if (arrays_) {
        return indexOfHandle(id);
    }
    if (kept_) {
        if (!kept_->contains(id)) {
            return {};
        }
        return makeIndex(static_cast<int>(kept_->row(id)), id, store().isValue(id));
    }
    return makeIndex(static_cast<int>(store().row(id)), id, store().isValue(id));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent)) {
        return {};
    }
    const auto at = static_cast<std::uint32_t>(row);
    if (arrays_) {
        const ArrayTree::Handle handle = arrays_->child(handleOf(parent), at);
        return makeIndex(row, handle, isValueHandle(handle));
    }
    if (kept_) {
        const NodeStore::Id parentId = idOf(parent);
        if (childrenOf_ != kept_.get() || childrenParent_ != parentId) {
            childrenOf_ = kept_.get();
            childrenParent_ = parentId;
            keptChildren_ = kept_->children(parentId);
        }
        const NodeStore::Id entry = keptChildren_.first[at];
        return makeIndex(row, VisibleTree::idOf(entry), VisibleTree::isValueEntry(entry));
    }
    const NodeStore::Id parentId = idOf(parent);
    lastParent_ = parentId;
    return makeIndex(row, store().child(parentId, at), store().childIsValue(parentId, at));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    if (arrays_) {
        return indexOfHandle(arrays_->placeOf(handleOf(child)).parent);
    }
    return indexOf(store().parent(idOf(child)));
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) {
        return 0;
    }
    if (arrays_) {
        return static_cast<int>(arrays_->childCount(handleOf(parent)));
    }
    const NodeStore::Id id = idOf(parent);
    if (kept_) {
        if (!keptBefore_.empty()) {
            if (const auto it = keptBefore_.find(id); it != keptBefore_.end()) {
                return static_cast<int>(it->second);
            }
        }
        return static_cast<int>(kept_->childCount(id));
    }
    std::uint32_t count = store().childCount(id);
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

// Asked for every row a view lays out: while no announced node waits for new rows, the
// node's own record answers, without a look at its list of children elsewhere in memory.
bool TreeModel::hasChildren(const QModelIndex& parent) const {
    if (arrays_) {
        return parent.column() <= 0 && arrays_->hasChildren(handleOf(parent));
    }
    if (parent.isValid() && parent.column() == 0 && !kept_ && pendingNodes_ == 0) {
        if (parent.internalId() & kValueMark) {
            return false;
        }
        // A view asks this of each row it lays out, right after making the rows' indexes:
        // the next sibling, beside the row in the list read for them, tells whether any node
        // lies between the two, which can only be this one's descendants, as nodes come in
        // document order. The node's own record would be a read of memory far away for
        // every row.
        const NodeStore& nodes = store();
        const NodeStore::Id id = idOf(parent);
        const auto row = static_cast<std::uint32_t>(parent.row());
        if ((lastParent_ == NodeStore::kNone || lastParent_ < nodes.size()) &&
            row + 1 < nodes.childCount(lastParent_) && nodes.child(lastParent_, row) == id) {
            return nodes.child(lastParent_, row + 1) > id + 1;
        }
        return nodes.hasChildren(id);
    }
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

// The start of a caption put together whole.
QString shownText(const std::u16string& caption) {
    if (static_cast<qsizetype>(caption.size()) <= kShownCaption) {
        return QString::fromStdU16String(caption);
    }
    QString shown = QString::fromStdU16String(caption.substr(0, kShownCaption));
    if (shown.back().isHighSurrogate()) {
        shown.chop(1);
    }
    return shown + u'\u2026';
}

QString shownCaption(const NodeStore& store, NodeStore::Id id, ValueLook look) {
    QString caption = nodeCaption(store, id, kShownCaption, look);
    if (static_cast<qsizetype>(nodeCaptionLength(store, id, look)) > kShownCaption) {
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
    if (id == NodeStore::kNone) {
        switch (role) {
            case Qt::DisplayRole:
                return shownText(arrays_->caption(handleOf(index), look_, kShownCaption + 1));
            case Qt::DecorationRole:
                return icon(kIconObject, kIconObject);
            default:
                return {};
        }
    }
    switch (role) {
        case Qt::DisplayRole:
            return arrays_ ? shownText(arrays_->caption(id, look_))
                           : shownCaption(store(), id, look_);
        case Qt::DecorationRole:
            return icon(store().imageIndex(id), store().selectedIndex(id));
        default:
            return {};
    }
}

void TreeModel::setValueLook(ValueLook look) {
    if (look == look_) {
        return;
    }
    look_ = look;
    // One signal over the root level, however many rows there are: a view repaints those
    // rows, and the rows it shows below them when told to repaint.
    const int roots = rowCount();
    if (roots > 0) {
        emit dataChanged(index(0, 0), index(roots - 1, 0), {Qt::DisplayRole});
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // The view then neither asks a value for children nor looks it up among the open nodes.
    if (index.internalId() & kValueMark) {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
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

TTreeNode TTreeNodes::AddChildValue(TTreeNode parent, ValueBlock block, ValueKind kind) {
    return model_->addValue(parent, std::move(block), kind);
}

}  // namespace tarvo
