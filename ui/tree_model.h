#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "load/document.h"
#include "model/array_tree.h"
#include "model/node_caption.h"
#include "model/node_store.h"
#include "model/visible_tree.h"
#include "ui/image_list.h"

namespace tarvo {

// A non-owning handle to one node of a TTreeView; empty when default-constructed.
class TTreeNode {
public:
    TTreeNode() = default;
    TTreeNode(NodeStore* store, NodeStore::Id id) : store_(store), id_(id) {}

    explicit operator bool() const { return store_ != nullptr; }
    NodeStore::Id Id() const { return id_; }
    NodeStore* Store() const { return store_; }

    QString Text() const;
    int ImageIndex() const { return store_->imageIndex(id_); }
    void SetImageIndex(int index) { store_->setImageIndex(id_, index); }
    int SelectedIndex() const { return store_->selectedIndex(id_); }
    void SetSelectedIndex(int index) { store_->setSelectedIndex(id_, index); }

    friend bool operator==(const TTreeNode&, const TTreeNode&) = default;

private:
    NodeStore* store_ = nullptr;
    NodeStore::Id id_ = NodeStore::kNone;
};

// The item model over a document's nodes. Nodes added between beginUpdate and endUpdate,
// as a load adds a slice, are announced to views at endUpdate, with one row insertion per
// parent, so a batch of thousands of nodes costs a handful of signals.
class TreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TreeModel(Document& document, QObject* parent = nullptr);

    NodeStore& store() { return document_.store(); }
    const NodeStore& store() const { return document_.store(); }
    void setImages(const TImageList* images);

    TTreeNode addObject(TTreeNode parent, std::u16string_view caption, std::u16string_view path);
    TTreeNode addValue(TTreeNode parent, std::u16string_view name, std::u16string_view text,
                       ValueKind kind);
    TTreeNode addValue(TTreeNode parent, ValueBlock block, ValueKind kind);
    void clear();
    void beginUpdate();
    // Announces what was added since beginUpdate. With `rootsMayWait`, new roots (and all
    // under them) wait until they are at least half as many as the roots shown: a view
    // lays out every root again whenever roots are added, which would make loading a
    // long root array quadratic.
    void endUpdate(bool rootsMayWait = false);

    // Nodes from the first up to this many are announced to views; those after wait for
    // the end of the update or for their root.
    std::size_t announcedNodes() const;
    // The node's index, invalid when the model does not show it.
    QModelIndex indexOf(NodeStore::Id id) const;
    // The node's id; kNone for none, and for an array shown as a node.
    NodeStore::Id idOf(const QModelIndex& index) const {
        return index.isValid() ? ArrayTree::nodeOf(handleOf(index)) : NodeStore::kNone;
    }
    // Whether the index is an array shown as a node of its own.
    static bool isArray(const QModelIndex& index) {
        return index.isValid() && ArrayTree::isArray(handleOf(index));
    }
    // The steps that lead to the index's node or array.
    std::vector<PathStep> stepsOf(const QModelIndex& index) const;
    // Whether views are shown the node: it is kept by the filter shown, or, unfiltered, it
    // is not among roots still waiting to be announced.
    bool shows(NodeStore::Id id) const;

    // How values show in captions; views hear that the root rows changed.
    void setValueLook(ValueLook look);
    ValueLook valueLook() const { return look_; }

    // Shows only the nodes `kept` keeps, or every node when it is null; views are reset.
    void showOnly(std::shared_ptr<const VisibleTree> kept);
    // Shows `kept`, the filter shown grown further, announcing its new rows.
    void showMore(std::shared_ptr<const VisibleTree> kept);
    const VisibleTree* shownOnly() const { return kept_.get(); }

    // Shows each array as a node of its own (see ArrayTree), or the store's tree. The arrays
    // show once the document is read whole and while no filter is shown; meanwhile, and
    // while a load or a followed file adds nodes, the store's tree shows.
    void showArrays(bool on);
    bool showsArrays() const { return arrays_ != nullptr; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Around the reset that removes every node of the document (a reset that only shows a
    // filter or ends it is none of these).
    void documentClearing();
    void documentCleared();
    // A slice of a load added nodes, shown or not.
    void documentGrew();
    // Around the reset that shows the arrays as nodes or stops showing them.
    void arraysSwitching();
    void arraysSwitched();

private:
    NodeStore::Id storeParent(const TTreeNode& parent) const;
    // Adds the node `add(parent id)` makes, announced at once outside an update.
    template <typename Add>
    TTreeNode addNode(TTreeNode parent, Add add);
    void noteAdded(NodeStore::Id parent);
    void noteAddedSinceScan();
    void forgetPending();
    void announce(NodeStore::Id parent);
    void announceWaitingRoots();
    QIcon icon(int imageIndex, int selectedIndex) const;
    void takeEverythingAsAnnounced();
    void refreshArrays();
    void switchArrays(bool show);
    // An index's internal id is the node's handle, marked when the node is a value: a view
    // asks every row it lays out for its flags, and the mark spares reading the node.
    static constexpr quintptr kValueMark = quintptr{1} << 31;
    static ArrayTree::Handle handleOf(const QModelIndex& index) {
        return index.isValid() ? index.internalId() & ~kValueMark : ArrayTree::kTop;
    }
    QModelIndex makeIndex(int row, ArrayTree::Handle handle, bool value) const {
        return createIndex(row, 0, static_cast<quintptr>(handle) | (value ? kValueMark : 0));
    }
    bool isValueHandle(ArrayTree::Handle handle) const {
        return !ArrayTree::isArray(handle) && store().isValue(ArrayTree::nodeOf(handle));
    }
    QModelIndex indexOfHandle(ArrayTree::Handle handle) const;

    Document& document_;
    // While the arrays show as nodes: the tree that does so.
    std::unique_ptr<ArrayTree> arrays_;
    bool arraysWanted_ = false;
    bool loading_ = false;
    // While a filter is shown: the nodes it keeps, and the kept parents whose new rows are
    // still to be announced, with how many they had before.
    std::shared_ptr<const VisibleTree> kept_;
    std::unordered_map<NodeStore::Id, std::uint32_t> keptBefore_;
    const TImageList* images_ = nullptr;
    ValueLook look_ = ValueLook::Shown;
    int updateDepth_ = 0;
    bool rootsWaiting_ = false;
    // During an update: nodes from this id on are not announced yet.
    NodeStore::Id firstUnannounced_ = 0;
    // Nodes from this id on have not been counted among their parents' new children.
    NodeStore::Id scanned_ = 0;
    // Announced parents with unannounced new children: how many, in order of first addition.
    std::unordered_map<NodeStore::Id, std::uint32_t> pendingCounts_;
    std::vector<NodeStore::Id> pendingParents_;
    // How many of them are nodes rather than the root level: between updates none are, and
    // rowCount, asked for every row a view lays out, need not look them up.
    std::size_t pendingNodes_ = 0;
    NodeStore::Id lastPendingParent_ = NodeStore::kNone;
    std::uint32_t* lastPendingCount_ = nullptr;
    mutable std::vector<QIcon> iconCache_;
    // The kept children last asked for: a view lays out a parent's rows one after another,
    // and each would otherwise look the parent up among the kept nodes.
    mutable const VisibleTree* childrenOf_ = nullptr;
    mutable NodeStore::Id childrenParent_ = NodeStore::kNone;
    mutable VisibleTree::Children keptChildren_;
    // The parent whose child was last asked for, unfiltered (see hasChildren).
    mutable NodeStore::Id lastParent_ = NodeStore::kNone;
};

// The node collection of a TTreeView.
class TTreeNodes {
public:
    explicit TTreeNodes(TreeModel& model) : model_(&model) {}

    // A new last sibling of `sibling`, or a new last root when `sibling` is empty.
    TTreeNode Add(TTreeNode sibling, std::u16string_view caption);
    TTreeNode Add(TTreeNode sibling, std::u16string_view caption, std::u16string_view path);
    // A new last child of `parent`.
    TTreeNode AddChild(TTreeNode parent, std::u16string_view caption);
    TTreeNode AddChild(TTreeNode parent, std::u16string_view caption, std::u16string_view path);
    // A value node under `parent` (a root when empty): caption name + ":" + text.
    TTreeNode AddChildValue(TTreeNode parent, std::u16string_view name, std::u16string_view text,
                            ValueKind kind);
    // The same with a name and text laid out already, which the store adopts.
    TTreeNode AddChildValue(TTreeNode parent, ValueBlock block, ValueKind kind);
    void Clear() { model_->clear(); }
    void BeginUpdate() { model_->beginUpdate(); }
    void EndUpdate() { model_->endUpdate(); }
    std::size_t Count() const { return model_->store().size(); }
    TTreeNode Item(NodeStore::Id id) { return {&model_->store(), id}; }

private:
    TreeModel* model_;
};

}  // namespace tarvo
