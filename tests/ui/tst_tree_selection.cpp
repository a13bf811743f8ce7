// Selecting a node in the tree: its closed parents opened, those remembered open below them
// opened again, the node current and in view, and every row the view lays out in its place,
// beside parents of tens of thousands of children and under a filter.
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "load/document.h"
#include "load/qt_glue.h"
#include "model/visible_tree.h"
#include "ui/tree_view.h"

using namespace tarvo;

namespace {

constexpr int kWide = 60'000;
constexpr int kDeepFirst = 40;
constexpr int kDeepLast = 20;

// A root object holding a chain of kDeepFirst nested objects, kWide values, a chain of
// kDeepLast nested objects and an object of kWide values, as a walk lays them out.
struct Shape {
    NodeStore::Id root = 0;
    std::vector<NodeStore::Id> first;  // the first chain, outermost first
    std::vector<NodeStore::Id> last;
    NodeStore::Id wide = 0;
    NodeStore::Id wideLast = 0;
};

std::vector<NodeStore::Id> addChain(NodeStore& store, NodeStore::Id parent, int depth) {
    std::vector<NodeStore::Id> chain;
    std::u16string path = u"chain";
    for (int level = 0; level < depth; ++level) {
        parent = store.addObject(parent, path, path);
        store.addValue(parent, u"level", u"1", ValueKind::Integer);
        chain.push_back(parent);
        path += u".next";
    }
    return chain;
}

Shape fill(NodeStore& store) {
    Shape shape;
    shape.root = store.addObject(NodeStore::kNone, u"JSON", u"");
    shape.first = addChain(store, shape.root, kDeepFirst);
    for (int i = 0; i < kWide; ++i) {
        const std::string name = "list[" + std::to_string(i) + "]";
        store.addValue(shape.root, std::u16string(name.begin(), name.end()), u"1",
                       ValueKind::Integer);
    }
    shape.last = addChain(store, shape.root, kDeepLast);
    shape.wide = store.addObject(shape.root, u"wide", u"wide");
    for (int i = 0; i < kWide; ++i) {
        shape.wideLast = store.addValue(shape.wide, u"k", u"1", ValueKind::Integer);
    }
    return shape;
}

// The rows a tree view shows over `model`, in order: each root, and below each open node
// its children.
std::vector<QModelIndex> expectedRows(const TTreeView& view, const QAbstractItemModel& model) {
    std::vector<QModelIndex> rows;
    std::vector<QModelIndex> pending;
    for (int row = model.rowCount() - 1; row >= 0; --row) {
        pending.push_back(model.index(row, 0));
    }
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        rows.push_back(index);
        if (view.isExpanded(index)) {
            for (int row = model.rowCount(index) - 1; row >= 0; --row) {
                pending.push_back(model.index(row, 0, index));
            }
        }
    }
    return rows;
}

}  // namespace

class TreeSelectionTest : public QObject {
    Q_OBJECT
private slots:
    void selectingOpensParentsAndShowsTheNode_data();
    void selectingOpensParentsAndShowsTheNode();
};

void TreeSelectionTest::selectingOpensParentsAndShowsTheNode_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("rootOpen");
    QTest::addColumn<int>("openThenClosed");
    QTest::addColumn<bool>("filtered");
    QTest::newRow("last child of a wide node, all closed") << "wide last" << false << 0 << false;
    QTest::newRow("deep, with many rows after") << "first 20" << true << 0 << false;
    QTest::newRow("deep, at the end") << "last 20" << true << 0 << false;
    QTest::newRow("deep, all closed") << "last 20" << false << 0 << false;
    QTest::newRow("more closed parents than opened one by one") << "first 40" << true << 0 << false;
    QTest::newRow("nodes open below a closed parent open again")
        << "first 20" << true << 10 << false;
    QTest::newRow("filter shown") << "last 20" << false << 0 << true;
    QTest::newRow("filter shown, wide") << "wide last" << true << 0 << true;
}

void TreeSelectionTest::selectingOpensParentsAndShowsTheNode() {
    QFETCH(QString, target);
    QFETCH(bool, rootOpen);
    QFETCH(int, openThenClosed);
    QFETCH(bool, filtered);
    Document document(postTo(qApp));
    const Shape shape = fill(document.store());
    TTreeView view(document);
    TreeModel& model = view.Model();
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const NodeStore::Id id = target == "wide last"  ? shape.wideLast
                             : target == "first 20" ? shape.first[19]
                             : target == "first 40" ? shape.first[39]
                                                    : shape.last[19];
    if (filtered) {
        VisibleTreeBuilder builder;
        const NodeStore::Snapshot nodes = document.store().snapshot();
        builder.add(nodes, {shape.first[39], shape.last[19], shape.wideLast},
                    static_cast<NodeStore::Id>(nodes.size()));
        model.showOnly(builder.build());
    }
    if (rootOpen) {
        view.expand(model.indexOf(shape.root));
    }
    // Opened down to a level, then closed near the top: the view remembers what was open.
    if (openThenClosed > 0) {
        view.SelectNode(shape.first[openThenClosed - 1]);
        view.collapse(model.indexOf(shape.first[2]));
        QVERIFY(!view.isExpanded(model.indexOf(shape.first[5])));
    }
    view.SelectNode(id);

    const QModelIndex index = model.indexOf(id);
    QVERIFY(index.isValid());
    QCOMPARE(view.currentIndex(), index);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        QVERIFY(view.isExpanded(parent));
    }
    for (int level = 3; level < openThenClosed; ++level) {
        QVERIFY(view.isExpanded(model.indexOf(shape.first[level])));
    }
    // The column widens to a deep row once the row is painted.
    QTRY_VERIFY(view.visualRect(index).isValid());
    const QRect rect = view.visualRect(index);
    QVERIFY(rect.top() >= 0 && rect.bottom() < view.viewport()->height());
    QCOMPARE(view.indexAt(rect.center()), index);

    // Every row in its place: the view's rows from the top are those of the open nodes.
    const std::vector<QModelIndex> rows = expectedRows(view, model);
    const auto at = std::find(rows.begin(), rows.end(), index);
    QVERIFY(at != rows.end());
    if (at != rows.begin()) {
        QCOMPARE(view.indexAbove(index), *(at - 1));
        QCOMPARE(view.visualRect(*(at - 1)).bottom() + 1, rect.top());
    }
    std::size_t shown = 0;
    for (QModelIndex row = model.index(0, 0); row.isValid(); row = view.indexBelow(row)) {
        QVERIFY(shown < rows.size());
        QCOMPARE(row, rows[shown]);
        ++shown;
    }
    QCOMPARE(shown, rows.size());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QRect lastRect = view.visualRect(rows.back());
    QVERIFY(lastRect.bottom() < view.viewport()->height());
    QCOMPARE(view.indexAt(lastRect.center()), rows.back());
}

QTEST_MAIN(TreeSelectionTest)
#include "tst_tree_selection.moc"
