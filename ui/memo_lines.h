#pragma once

#include <QAbstractListModel>
#include <limits>
#include <memory>
#include <vector>

#include "load/document.h"
#include "model/node_caption.h"
#include "model/node_store.h"
#include "model/visible_tree.h"

namespace tarvo {

// The lines of a TMemo: its plain lines, then the listing lines of the document it lists,
// if any ("[" + path + "]" for an object, name + " = " + text for a value). Lines added
// between BeginUpdate and EndUpdate, and a document's lines added in one slice of its
// load, are announced in one row insertion.
class TMemoLines final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TMemoLines(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Lists `document`'s lines after the plain lines; the document must outlive the lines.
    void List(Document& document);
    void Add(const QString& line);
    // Removes the plain lines; the document's go with its nodes.
    void Clear();
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();
    // Lines announced so far.
    int Count() const { return plainAnnounced_ + linesAnnounced_; }
    // Line `index`, or its first `limit` characters.
    QString Strings(int index, qsizetype limit = std::numeric_limits<qsizetype>::max()) const;
    qsizetype Length(int index) const;
    // The node whose line `index` is, kNone for a plain line.
    NodeStore::Id NodeAt(int index) const;
    // The announced line of `node`, -1 when it has none (an object with an empty path, or a
    // node the filter shown does not keep).
    int LineOf(NodeStore::Id node) const;

    // How values show in the document's lines; views repaint.
    void SetValueLook(ValueLook look);

    // Lists only the lines of the nodes `kept` keeps, or all the document's when it is
    // null; views are reset.
    void ShowOnly(std::shared_ptr<const VisibleTree> kept);
    // Lists the lines of `kept`, the filter shown grown further: its new lines come last.
    void ShowMore(std::shared_ptr<const VisibleTree> kept);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // Before the lines show their values another way: the lines change as dataChanged says.
    void valueLookChanging();

private:
    void announce();
    int plainCount() const { return static_cast<int>(plain_.size()); }

    std::vector<QString> plain_;
    Document* document_ = nullptr;
    std::shared_ptr<const VisibleTree> kept_;
    ValueLook look_ = ValueLook::Shown;
    int plainAnnounced_ = 0;
    int linesAnnounced_ = 0;  // of the document's
    int updateDepth_ = 0;
};

}  // namespace tarvo
