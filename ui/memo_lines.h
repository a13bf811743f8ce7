#pragma once

#include <QAbstractListModel>
#include <limits>
#include <vector>

#include "model/node_store.h"
#include "ui/line_refs.h"
#include "ui/tree_model.h"

namespace tarvo {

// The lines of a TMemo. A line is either a reference to a node of a tree (its section or
// key line) or a plain text. Lines added between BeginUpdate and EndUpdate
// are announced in one row insertion at EndUpdate.
class TMemoLines final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TMemoLines(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void Add(const QString& line);
    // The listing line of `node`: "[" + path + "]" for an object, name + " = " + text for
    // a value. All node lines of one listing come from the same tree.
    void AddNode(TTreeNode node);
    void Clear();
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();
    // Lines announced so far.
    int Count() const { return announced_; }
    // Line `index`, or its first `limit` characters.
    QString Strings(int index, qsizetype limit = std::numeric_limits<qsizetype>::max()) const;
    qsizetype Length(int index) const;
    // The node whose line `index` is, kNone for a plain line.
    NodeStore::Id NodeAt(int index) const;
    // The announced line of `node`, -1 when it has none (an object with an empty path).
    int LineOf(NodeStore::Id node) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static constexpr std::uint32_t kPlainBit = 0x80000000u;

    void append(std::uint32_t ref);

    LineRefs refs_;
    std::vector<QString> plain_;
    const NodeStore* store_ = nullptr;
    int announced_ = 0;
    int updateDepth_ = 0;
};

}  // namespace tarvo
