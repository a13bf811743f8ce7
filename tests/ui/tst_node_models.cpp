// The node store, the tree model over it and the listing: texts made from stored parts,
// the tree's shape, batched row announcements under QAbstractItemModelTester, and the
// listing view's selection, copying and scrolling.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include "load/document.h"
#include "load/qt_glue.h"
#include "model/line_refs.h"
#include "model/node_matcher.h"
#include "model/node_store.h"
#include "model/visible_tree.h"
#include "ui/memo.h"
#include "ui/node_text.h"
#include "ui/tree_view.h"

using namespace tarvo;

namespace {

// Views the UTF-16 code units as QChars, both 16 bits wide, with the length passed explicitly so
// the copy does not stop at a zero unit.
QString q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Converts back to the std::u16string that the store's add functions take.
std::u16string u(const QString& text) {
    return text.toStdU16String();
}

// A document whose loads run their slices on this thread's event loop.
struct TestDocument : Document {
    // The document posts its slices to qApp, so nothing of a load runs until the event loop turns.
    TestDocument() : Document(postTo(qApp)) {}

    bool load(std::u16string text) {
        open(DocumentSource::text(std::move(text)));
        // qWaitFor processes events while polling, which lets the posted slices run; it gives
        // false if loading still holds after 60 seconds.
        return QTest::qWaitFor([this] { return !loading(); }, 60000);
    }
};

}  // namespace

// Lets ValueKind be a column of the data rows.
Q_DECLARE_METATYPE(tarvo::ValueKind)

class NodeModelsTest : public QObject {
    Q_OBJECT
private slots:
    void valueTexts_data();
    void valueTexts();
    void objectPathOnlyWhereItDiffers();
    void treeShapeFollowsCreationOrder();
    void longAndManyTextsSurviveChunkBoundaries();
    void adoptedBlocksReadBackAsCopiedTexts();
    void repeatedNamesKeepEveryNodesTexts();
    void childListsGrowingInTurnsKeepTheirOwnOrder();
    void lineRefsGiveBackWhatWasAdded();
    void batchedInsertionAnnouncesOncePerParent();
    void newRootsWaitUntilEnoughGather();
    void childrenAnnouncedAsRowsAre();
    void insertionOutsideABatchAndClear();
    void tooltipShowsACutCaption();
    void hugeCaptionShownByItsStart();
    void listingLinesBatchedAndCleared();
    void filteredViewsGrowByAppendedRows();
    void memoSelectsAndCopies();
    void memoScrollsExactlyOverMillionsOfLines();
    void memoLongLineScrollsSidewaysWithCaret();
    void memoSidewaysBarForWideLinesInView_data();
    void memoSidewaysBarForWideLinesInView();
    void memoWheelScrollsSideways();
    void memoCtrlEndScrollsSidewaysAsLittleAsNeeded_data();
    void memoCtrlEndScrollsSidewaysAsLittleAsNeeded();
};

// A value's shown text is its text plus the kind in parentheses, except for null; the text is kept
// as given, so "-1" stays for a bool, a string already holding " (string)" gets a second one, an
// empty string shows as " (string)" and "\r\n" stays in it.
void NodeModelsTest::valueTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ValueKind>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("string") << "name"
                            << "x" << ValueKind::String << "x (string)";
    QTest::newRow("integer") << "tags[0]"
                             << "1" << ValueKind::Integer << "1 (integer)";
    QTest::newRow("float") << "x"
                           << "1.5" << ValueKind::Float << "1.5 (float)";
    QTest::newRow("bool") << "active"
                          << "-1" << ValueKind::Boolean << "-1 (bool)";
    QTest::newRow("null has no suffix") << "note"
                                        << "null" << ValueKind::Null << "null";
    QTest::newRow("suffix inside a string")
        << "s"
        << "a (string)" << ValueKind::String << "a (string) (string)";
    QTest::newRow("empty string") << "s"
                                  << "" << ValueKind::String << " (string)";
    QTest::newRow("empty name") << ""
                                << "1" << ValueKind::Integer << "1 (integer)";
    QTest::newRow("wide characters") << QString::fromUtf8("ключ") << QString::fromUtf8("ж€")
                                     << ValueKind::String << QString::fromUtf8("ж€ (string)");
    QTest::newRow("Latin-1 characters")
        << QString::fromUtf8("clé") << QString::fromUtf8("\u00ff") << ValueKind::String
        << QString::fromUtf8("\u00ff (string)");
    QTest::newRow("line break kept") << "m"
                                     << "a\r\nb" << ValueKind::String << "a\r\nb (string)";
}

// Each row builds a new store with one root and one value; the caption joins name and shown text
// with ':', the listing line with " = ", and both length functions must return exactly the size of
// the text they describe, so a change to either format needs the matching change to its length.
void NodeModelsTest::valueTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(ValueKind, kind);
    QFETCH(QString, shown);
    NodeStore store;
    const NodeStore::Id root = store.addObject(NodeStore::kNone, u"JSON", u"");
    const NodeStore::Id id = store.addValue(root, u(name), u(text), kind);
    QCOMPARE(store.kind(id), kind);
    QCOMPARE(nodeCaption(store, id), name + ":" + shown);
    QCOMPARE(nodeListingLine(store, id), name + " = " + shown);
    QCOMPARE(nodeCaptionLength(store, id), std::size_t(nodeCaption(store, id).size()));
    QCOMPARE(nodeListingLineLength(store, id), std::size_t(nodeListingLine(store, id).size()));
    QCOMPARE(TTreeNode(&store, id).Text(), name + ":" + shown);
}

// An object's listing line is its path in brackets, the root's "[0]" giving "[[0]]" and an empty
// path giving "[]", while its caption is its name.
void NodeModelsTest::objectPathOnlyWhereItDiffers() {
    NodeStore store;
    const NodeStore::Id root = store.addObject(NodeStore::kNone, u"JSON", u"[0]");
    const NodeStore::Id inner = store.addObject(root, u"[0].pos", u"[0].pos");
    const NodeStore::Id nameless = store.addObject(root, u"", u"");
    QString lines;
    for (const NodeStore::Id id : {root, inner, nameless}) {
        lines += nodeListingLine(store, id) + '|';
    }
    QCOMPARE(lines, QString("[[0]]|[[0].pos]|[]|"));
    QCOMPARE(nodeCaption(store, root), QString("JSON"));
    QCOMPARE(nodeCaption(store, inner), QString("[0].pos"));
    QVERIFY(!store.isValue(root));
}

// Ids count up from 0 in creation order, whatever the depth; kNone stands as the parent of roots.
void NodeModelsTest::treeShapeFollowsCreationOrder() {
    NodeStore store;
    const auto a = store.addObject(NodeStore::kNone, u"JSON", u"");
    const auto a1 = store.addValue(a, u"x", u"1", ValueKind::Integer);
    const auto a2 = store.addObject(a, u"pos", u"pos");
    const auto a21 = store.addValue(a2, u"y", u"null", ValueKind::Null);
    const auto a3 = store.addValue(a, u"z", u"2", ValueKind::Integer);
    const auto b = store.addValue(NodeStore::kNone, u"[1]", u"3", ValueKind::Integer);
    QCOMPARE((std::vector<NodeStore::Id>{a, a1, a2, a21, a3, b}),
             (std::vector<NodeStore::Id>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(store.childCount(NodeStore::kNone), 2u);
    QCOMPARE(store.child(NodeStore::kNone, 1), b);
    QCOMPARE(store.childCount(a), 3u);
    QCOMPARE(store.child(a, 2), a3);
    QCOMPARE(store.row(a3), 2u);
    QCOMPARE(store.parent(a21), a2);
    QCOMPARE(store.childCount(a1), 0u);
    // A null value gets kIconNull; setting the selected index leaves the image index as it was.
    QCOMPARE(store.imageIndex(a21), int(kIconNull));
    store.setSelectedIndex(a21, kIconObject);
    QCOMPARE(store.selectedIndex(a21), int(kIconObject));
    QCOMPARE(store.imageIndex(a21), int(kIconNull));

    // Child lists of two parents that grow in turns keep their own order.
    std::vector<NodeStore::Id> left;
    std::vector<NodeStore::Id> right;
    // The two parents gain children alternately, so the ids of their new children interleave.
    for (int i = 0; i < 1000; ++i) {
        left.push_back(store.addValue(a2, u"l", u"null", ValueKind::Null));
        right.push_back(store.addValue(a, u"r", u"null", ValueKind::Null));
    }
    QCOMPARE(store.childCount(a2), 1001u);
    QCOMPARE(store.childCount(a), 1003u);
    // a2 already held a21 and a held three children, so the new ones sit from rows 1 and 3
    // onwards.
    for (std::uint32_t i = 0; i < 1000; ++i) {
        QCOMPARE(store.child(a2, i + 1), left[i]);
        QCOMPARE(store.child(a, i + 3), right[i]);
        QCOMPARE(store.row(left[i]), i + 1);
    }
    // After clear the store has no nodes and no roots.
    store.clear();
    QCOMPARE(store.size(), 0u);
    QCOMPARE(store.childCount(NodeStore::kNone), 0u);
}

void NodeModelsTest::longAndManyTextsSurviveChunkBoundaries() {
    NodeStore store;
    const auto root = store.addObject(NodeStore::kNone, u"JSON", u"");
    // Twenty texts follow, every third one 300,001 'b' and the rest 77,777 U+0101, each ended by a
    // different character from u'0' + i, so a text read from another node's place would not match;
    // then 1,500,000 U+0416 and an empty text after them.
    const std::u16string big(1'500'000, u'\u0416');
    const std::u16string wide(300'001, u'b');
    std::vector<std::pair<NodeStore::Id, std::u16string>> expected;
    for (int i = 0; i < 20; ++i) {
        std::u16string text = (i % 3 == 0 ? wide : std::u16string(77'777, u'\u0101')) +
                              std::u16string(1, char16_t(u'0' + i));
        expected.emplace_back(store.addValue(root, u"", text, ValueKind::String),
                              u":" + text + u" (string)");
    }
    expected.emplace_back(store.addValue(root, u"big", big, ValueKind::String),
                          u"big:" + big + u" (string)");
    expected.emplace_back(store.addValue(root, u"after", u"", ValueKind::String),
                          u"after: (string)");
    for (const auto& [id, caption] : expected) {
        // QVERIFY with == reports only the expression on failure, not the megabyte texts.
        QVERIFY(nodeCaption(store, id) == q(caption));
    }
}

// A value laid out in a block reads back as the same value copied in would, narrow or wide,
// between nodes copied in before and after it, through the store and through a snapshot.
void NodeModelsTest::adoptedBlocksReadBackAsCopiedTexts() {
    NodeStore store;
    const auto root = store.addObject(NodeStore::kNone, u"JSON", u"");
    // Texts at exactly kMinText, a wide one just above it, one starting with U+00E9 at more than
    // twice the minimum, and "small" below it; round 1 lengthens the name by 70 U+0101.
    const std::size_t min = ValueBlock::kMinText;
    const std::u16string texts[] = {std::u16string(min, u'a'), std::u16string(min + 1, u'\u0416'),
                                    u"\u00e9" + std::u16string(2 * min, u'b'), u"small"};
    std::vector<std::pair<NodeStore::Id, std::u16string>> expected;
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& text : texts) {
            const std::u16string name = u"n" + std::u16string(std::size_t(round) * 70, u'\u0101');
            // Each block value sits between values copied in, so a block that ran into a
            // neighbour's text would change a caption.
            expected.emplace_back(store.addValue(root, u"before", u"1", ValueKind::Integer),
                                  u"before:1 (integer)");
            expected.emplace_back(store.addValue(root, ValueBlock(name, text), ValueKind::String),
                                  name + u":" + text + u" (string)");
        }
    }
    expected.emplace_back(store.addValue(root, u"after", u"x", ValueKind::String),
                          u"after:x (string)");
    const NodeStore::Snapshot snapshot = store.snapshot();
    for (const auto& [id, caption] : expected) {
        QVERIFY(nodeCaption(store, id) == q(caption));
        // In this store integers give image index 2 and strings 1.
        QCOMPARE(store.imageIndex(id), caption.ends_with(u"(integer)") ? 2 : 1);
        std::u16string fromSnapshot;
        // Snapshot parts append themselves; name, ':' and text must give the caption up to the
        // kind's " (".
        snapshot.name(id).appendTo(fromSnapshot);
        fromSnapshot += u':';
        snapshot.text(id).appendTo(fromSnapshot);
        QVERIFY(caption.starts_with(fromSnapshot + u" ("));
    }
    // One child per expected entry: 16 values from the two rounds plus "after".
    QCOMPARE(store.childCount(root), std::uint32_t(expected.size()));
}

// Names are shared up to a bound; past it, and for long names, each node keeps its own, and
// every node's name and text read back the same either way.
void NodeModelsTest::repeatedNamesKeepEveryNodesTexts() {
    // Two rounds with a clear between, so the second round must read back the same on a store that
    // already held more than 600,000 nodes.
    NodeStore store;
    for (int round = 0; round < 2; ++round) {
        const auto root = store.addObject(NodeStore::kNone, u"JSON", u"");
        std::vector<std::pair<NodeStore::Id, std::u16string>> expected;
        const auto add = [&](std::u16string name, std::u16string text) {
            expected.emplace_back(store.addValue(root, name, text, ValueKind::String),
                                  name + u":" + text + u" (string)");
        };
        // Each step adds a distinct bracketed name, the repeated "name" and "été" with changing
        // texts, and an empty name with an empty text, so every name except the bracketed ones
        // repeats 150,000 times.
        for (int i = 0; i < 150'000; ++i) {
            const std::string digits = std::to_string(i);
            const std::u16string n(digits.begin(), digits.end());
            add(u"[" + n + u"]", n);
            add(u"name", u"\u0416" + n);
            add(u"\u00e9t\u00e9", n);
            add(u"", u"");
        }
        // Two nodes with the same 65-character name, each with its own text.
        add(std::u16string(65, u'x'), u"long");
        add(std::u16string(65, u'x'), u"again");
        for (const auto& [id, caption] : expected) {
            QVERIFY(nodeCaption(store, id) == q(caption));
        }
        store.clear();
    }
}

// Lists move to bigger blocks as they grow, others take the blocks they leave, and a list
// followed by a sibling moves to a block of its size: parents of every size, grown in
// turns, also after a sibling followed them, still list exactly their children.
void NodeModelsTest::childListsGrowingInTurnsKeepTheirOwnOrder() {
    NodeStore store;
    const auto root = store.addObject(NodeStore::kNone, u"JSON", u"");
    std::vector<NodeStore::Id> parents;
    std::vector<std::vector<NodeStore::Id>> children(60);
    // Parents join one per round until there are 60; each round starts at round % 7 and steps by 1
    // + p % 3, so parents gain children in different rounds and at different rates: round 8, with
    // nine parents, adds to parents 1, 3, 4, 6 and 7.
    for (int round = 0; round < 300; ++round) {
        if (parents.size() < 60) {
            parents.push_back(store.addObject(root, u"o", u"o"));
        }
        for (int p = round % 7; p < static_cast<int>(parents.size()); p += 1 + p % 3) {
            children[p].push_back(store.addValue(parents[p], u"v", u"1", ValueKind::Integer));
        }
    }
    // Every parent's children come back in the order added, and each child knows its own row.
    for (int p = 0; p < 60; ++p) {
        QCOMPARE(store.childCount(parents[p]), children[p].size());
        for (std::uint32_t row = 0; row < children[p].size(); ++row) {
            QCOMPARE(store.child(parents[p], row), children[p][row]);
            QCOMPARE(store.row(children[p][row]), row);
        }
    }
}

// Runs of node lines, plain lines, gaps, repeats and the largest values all read back.
void NodeModelsTest::lineRefsGiveBackWhatWasAdded() {
    // Two rounds with a clear between check that a cleared list takes the same values again and
    // reads them back.
    const std::vector<std::uint32_t> added = {
        0, 1,           2,           5,           6,           0x80000000u, 0x80000001u, 7, 7,
        3, 0x7FFFFFFEu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0,           1,           8, 9,
    };
    LineRefs refs;
    for (int round = 0; round < 2; ++round) {
        for (const std::uint32_t ref : added) {
            refs.push_back(ref);
        }
        QCOMPARE(refs.size(), added.size());
        for (std::size_t line = 0; line < added.size(); ++line) {
            QCOMPARE(refs[line], added[line]);
        }
        refs.clear();
        QCOMPARE(refs.size(), 0u);
    }
}

void NodeModelsTest::batchedInsertionAnnouncesOncePerParent() {
    TestDocument document;
    TreeModel model(document);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Added outside a batch, so the root and "old" are shown at once.
    const TTreeNode root = model.addObject({}, u"JSON", u"");
    const TTreeNode old = model.addObject(root, u"old", u"old");
    QSignalSpy inserted(&model, &TreeModel::rowsInserted);

    model.beginUpdate();
    model.addValue(old, u"a", u"1", ValueKind::Integer);
    const TTreeNode fresh = model.addObject(root, u"fresh", u"fresh");
    model.addValue(fresh, u"b", u"2", ValueKind::Integer);
    model.addValue(old, u"c", u"3", ValueKind::Integer);
    const TTreeNode second = model.addObject({}, u"JSON", u"[1]");
    model.addValue(second, u"[1].d", u"null", ValueKind::Null);
    // Inside the batch nothing is announced and the new rows are not yet visible: "old" shows no
    // rows and only the first root is counted.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(model.indexOf(old.Id())), 0);
    QCOMPARE(model.rowCount(), 1);
    model.endUpdate();

    // One announcement each for "old" (two rows), the root (one row) and the roots (one row);
    // "fresh" and the second root arrive with their children.
    QCOMPARE(inserted.count(), 3);
    // rowsInserted carries parent, first and last: the first announcement covers rows 0 to 1, the
    // two values under "old".
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 1);
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex freshIndex = model.index(1, 0, model.index(0, 0));
    QCOMPARE(freshIndex.data().toString(), QString("fresh"));
    // A row added inside the batch under a new object is reachable once the batch ends, and its
    // parent points back to that object.
    QCOMPARE(model.index(0, 0, freshIndex).data().toString(), QString("b:2 (integer)"));
    QCOMPARE(model.parent(model.index(0, 0, freshIndex)), freshIndex);
    // The second root's null value shows no kind suffix.
    QCOMPARE(model.index(0, 0, model.index(1, 0)).data().toString(), QString("[1].d:null"));
}

// Whether a node has children is what its row count says, while new children wait for the
// end of an update and under a filter that keeps none of them; a value never has any.
void NodeModelsTest::childrenAnnouncedAsRowsAre() {
    TestDocument document;
    TreeModel model(document);
    const TTreeNode root = model.addObject({}, u"JSON", u"");
    const TTreeNode empty = model.addObject(root, u"empty", u"empty");
    const TTreeNode full = model.addObject(root, u"full", u"full");
    const TTreeNode value = model.addValue(full, u"a", u"1", ValueKind::Integer);
    // For each node: '-' if it has no index, '+' or '0' for hasChildren, '!' if that disagrees
    // with the row count, then 'v' if the flags say it never has children, else a space.
    auto shown = [&] {
        QString out;
        for (const TTreeNode node : {root, empty, full, value}) {
            const QModelIndex index = model.indexOf(node.Id());
            if (!index.isValid()) {
                out += u'-';
                continue;
            }
            out += model.hasChildren(index) ? u'+' : u'0';
            if (model.hasChildren(index) != (model.rowCount(index) > 0)) {
                out += u'!';
            }
            out += model.flags(index) & Qt::ItemNeverHasChildren ? u'v' : u' ';
        }
        return out;
    };
    QCOMPARE(shown(), QString("+ 0 + 0v"));
    model.beginUpdate();
    model.addValue(empty, u"b", u"2", ValueKind::Integer);
    // The pending child of "empty" is not yet a row, so hasChildren must still say no.
    QCOMPARE(shown(), QString("+ 0 + 0v"));
    model.endUpdate();
    // After the batch "empty" both has children and shows a row.
    QCOMPARE(shown(), QString("+ + + 0v"));

    // As a view lays out rows, each made by index() and asked at once, over nodes in
    // document order: an empty object between full ones and at the end.
    TestDocument ordered;
    TreeModel rows(ordered);
    const TTreeNode top = rows.addObject({}, u"JSON", u"");
    for (const char16_t* name : {u"a", u"hollow", u"b", u"tail"}) {
        const TTreeNode object = rows.addObject(top, name, name);
        if (name[0] != u'h' && name[0] != u't') {
            rows.addValue(object, u"v", u"1", ValueKind::Integer);
        }
    }
    QString laidOut;
    const QModelIndex topIndex = rows.index(0, 0);
    for (int row = 0; row < rows.rowCount(topIndex); ++row) {
        // Each index is asked at once after index() makes it, as a view does; the rows alternate
        // between objects with a value and empty ones.
        laidOut += rows.hasChildren(rows.index(row, 0, topIndex)) ? u'+' : u'0';
    }
    QCOMPARE(laidOut, QString("+0+0"));

    VisibleTreeBuilder builder;
    const NodeStore::Snapshot nodes = document.store().snapshot();
    builder.add(nodes, {full.Id()}, static_cast<NodeStore::Id>(nodes.size()));
    model.showOnly(builder.build());
    // Only "full" is kept: the root still shows with a child, "empty" and the value have no index,
    // and "full" shows no children since its value is not kept.
    QCOMPARE(shown(), QString("+ -0 -"));
}

void NodeModelsTest::newRootsWaitUntilEnoughGather() {
    TestDocument document;
    TreeModel model(document);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each call adds count roots with one value each, in a batch ended with endUpdate(true).
    auto addRoots = [&](int count) {
        model.beginUpdate();
        for (int i = 0; i < count; ++i) {
            const TTreeNode root = model.addObject({}, u"JSON", u"[i]");
            model.addValue(root, u"[i].a", u"1", ValueKind::Integer);
        }
        model.endUpdate(true);
    };
    // With nothing shown yet, the first ten appear at once.
    addRoots(10);
    QCOMPARE(model.rowCount(), 10);
    // Three more wait and are not rows, though the store holds all 13 roots and their values, 26
    // nodes.
    addRoots(3);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.store().size(), 26u);
    addRoots(1);
    QCOMPARE(model.rowCount(), 10);
    // A child added to a shown root is announced although roots wait.
    model.beginUpdate();
    model.addValue({&model.store(), 0}, u"[0].b", u"2", ValueKind::Integer);
    model.endUpdate(true);
    // Root 0 now has two rows while the four waiting roots stay hidden.
    QCOMPARE(model.rowCount(model.index(0, 0)), 2);
    QCOMPARE(model.rowCount(), 10);
    // The fifth waiting root brings all five in: 15 rows, the last with its value.
    addRoots(1);
    QCOMPARE(model.rowCount(), 15);
    QCOMPARE(model.rowCount(model.index(14, 0)), 1);

    addRoots(2);
    QCOMPARE(model.rowCount(), 15);
    model.beginUpdate();
    // An update ended without true shows the two roots that were waiting.
    model.endUpdate();
    QCOMPARE(model.rowCount(), 17);

    // Adding outside a batch shows waiting roots first.
    addRoots(1);
    QCOMPARE(model.rowCount(), 17);
    // The waiting root is shown first, then the new one: 19 rows.
    model.addObject({}, u"JSON", u"[x]");
    QCOMPARE(model.rowCount(), 19);
}

void NodeModelsTest::insertionOutsideABatchAndClear() {
    TestDocument document;
    TTreeView view(document);
    QAbstractItemModelTester tester(&view.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // An empty view has no top item.
    QVERIFY(!view.TopItem());
    TTreeNodes items = view.Items();
    const TTreeNode root = items.Add({}, u"JSON");
    // The image index is set straight on the store through the node.
    root.Store()->setImageIndex(root.Id(), kIconObject);
    const TTreeNode child = items.AddChild(root, u"pos");
    // Add places a node beside the one given and AddChild or AddChildValue under it: "pos", "pos2"
    // and "x" end under the root, and the second "JSON" becomes a second root.
    items.Add(child, u"pos2");
    items.AddChildValue(root, u"x", u"1", ValueKind::Integer);
    items.Add(root, u"JSON", u"[1]");
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.model()->rowCount(view.model()->index(0, 0)), 3);
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Once shown, the first root is the top item; after Clear there is none.
    QCOMPARE(view.TopItem(), root);
    items.Clear();
    QCOMPARE(view.model()->rowCount(), 0);
    QVERIFY(!view.TopItem());
}

void NodeModelsTest::tooltipShowsACutCaption() {
    TestDocument document;
    TTreeView view(document);
    TTreeNodes items = view.Items();
    const std::u16string longText(200, u'x');
    const TTreeNode root = items.Add({}, u"JSON");
    items.AddChildValue(root, u"short", u"1", ValueKind::Integer);
    items.AddChildValue(root, u"long", longText, ValueKind::String);
    items.AddChildValue(root, u"lines", longText + u"\r\n\t" + longText, ValueKind::String);
    view.expand(view.model()->index(0, 0));
    view.resize(250, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Sends a tooltip help event at the center of the given child row of the root and returns the
    // tooltip's text if one came up, else an empty string; in the third row "\r\n" comes out as
    // the single mark U+21B5 and the tab as U+2192.
    auto tooltipAt = [&](int row) {
        const QRect rect = view.visualRect(view.model()->index(row, 0, view.model()->index(0, 0)));
        QHelpEvent help(QEvent::ToolTip, rect.center(),
                        view.viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The short caption gets no tooltip; the long one gets the whole caption.
    QCOMPARE(tooltipAt(0), QString());
    QCOMPARE(tooltipAt(1), "long:" + q(longText) + " (string)");
    // On one line, its control characters as marks.
    QCOMPARE(tooltipAt(2), "lines:" + q(longText) + QString::fromUtf16(u"\u21B5\u2192") +
                               q(longText) + " (string)");
}

// A caption of millions of characters would stall the view at every paint: the view gets
// its start, while the node and the listing keep it whole.
void NodeModelsTest::hugeCaptionShownByItsStart() {
    TestDocument document;
    TTreeView tree(document);
    const TTreeNode root = tree.Items().Add({}, u"JSON");
    const std::u16string huge(2'000'000, u'x');
    const TTreeNode node = tree.Items().AddChildValue(root, u"s", huge, ValueKind::String);
    const QString shown = tree.model()->index(0, 0, tree.model()->index(0, 0)).data().toString();
    // 4097 characters: the first 4096 of the caption, then the ellipsis U+2026.
    QCOMPARE(shown.size(), 4097);
    QVERIFY(shown.startsWith("s:xxx"));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The node's Text still holds all 2,000,000 characters and the suffix.
    QCOMPARE(node.Text(), QString("s:") + QString(2'000'000, u'x') + " (string)");
}

// Plain lines come first, then the document's, announced a slice at a time; the
// document's lines go with its nodes.
void NodeModelsTest::listingLinesBatchedAndCleared() {
    TestDocument document;
    TMemoLines lines;
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
    lines.Add("plain");
    lines.List(document);
    QSignalSpy inserted(&lines, &TMemoLines::rowsInserted);
    QVERIFY(document.load(u"{\"pos\": {\"x\": 1.5}}"));
    // The whole small document arrives in one announcement.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(lines.Count(), 3);
    QCOMPARE(lines.Strings(0), QString("plain"));
    QCOMPARE(lines.Strings(1), QString("[pos]"));
    QCOMPARE(lines.Strings(2), QString("x = 1.5 (float)"));
    QCOMPARE(lines.Length(2), 15);
    // NodeAt gives kNone for a plain line, and LineOf maps a node back to its line.
    QCOMPARE(lines.NodeAt(0), NodeStore::kNone);
    QCOMPARE(lines.LineOf(lines.NodeAt(2)), 2);
    QCOMPARE(lines.LineOf(0), -1);  // the root object, which has no path
    lines.BeginUpdate();
    lines.Add("more");
    // Inside an update the added line is not counted yet.
    QCOMPARE(lines.Count(), 3);
    lines.EndUpdate();
    QCOMPARE(lines.Strings(1), QString("more"));
    QCOMPARE(lines.LineOf(lines.NodeAt(3)), 3);
    // Clear drops only the plain lines; the document's two stay until document.clear().
    lines.Clear();
    QCOMPARE(lines.Count(), 2);
    QCOMPARE(lines.Strings(0), QString("[pos]"));
    document.clear();
    QCOMPARE(lines.Count(), 0);
}

// A filter handed over in pieces, as its worker hands it over while a document loads: the
// tree and the listing announce each piece's rows under the model tester and end up as the
// whole filter; showing everything again gives back every node and line.
void NodeModelsTest::filteredViewsGrowByAppendedRows() {
    TestDocument document;
    TTreeView view(document);
    TreeModel& model = view.Model();
    TMemoLines lines;
    lines.List(document);
    QAbstractItemModelTester treeTester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester linesTester(&lines,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Nodes are numbered in document order: 0 [0], 1 a, 2 x, 3 y, 4 [1], 5 b, 6 [2], 7 c, 8 d, 9
    // e.
    QVERIFY(document.load(uR"([{"a":{"x":"hit","y":1}},{"b":"hit"},{"c":{"d":{"e":"hit"}}}])"));
    // Taken before any filter, with every node listed.
    const int allLines = lines.Count();
    const auto matcher = makeNodeMatcher(u"hit", {});
    const std::atomic<bool> goOn{false};
    VisibleTreeBuilder builder;
    // Each step's snapshot ends one node further and collect searches only the new node, ids end -
    // 1 to end; the builder keeps adding to what it built before.
    for (NodeStore::Id end = 1; end <= document.nodes(); ++end) {
        const NodeStore::Snapshot nodes = document.store().snapshot(end);
        std::vector<NodeStore::Id> matches;
        matcher->collect(nodes, end - 1, end, goOn, matches);
        builder.add(nodes, matches, end);
        const std::shared_ptr<const VisibleTree> kept = builder.build();
        // The first piece replaces what is shown; the later ones add to it.
        if (end == 1) {
            model.showOnly(kept);
            lines.ShowOnly(kept);
        } else {
            model.showMore(kept);
            lines.ShowMore(kept);
        }
        view.expandAll();
    }
    QString outline;
    for (NodeStore::Id id = 0; id < document.nodes(); ++id) {
        const QModelIndex index = model.indexOf(id);
        if (index.isValid()) {
            // Rebuilding an index from its row and parent gives back the same node.
            QCOMPARE(model.idOf(model.index(index.row(), 0, index.parent())), id);
            outline += QString::number(id) + u'@' + QString::number(index.row()) + u' ';
        }
    }
    // The three roots, 0, 4 and 6, and each "hit" with the objects on the way to it; "y" (3)
    // is left out.
    QCOMPARE(outline, QString("0@0 1@0 2@0 4@1 5@0 6@2 7@0 8@0 9@0 "));
    QStringList shown;
    for (int line = 0; line < lines.Count(); ++line) {
        shown << lines.Strings(line);
    }
    QCOMPARE(shown,
             QStringList({"[[0]]", "[[0].a]", "x = hit (string)", "[[1]]", "[1].b = hit (string)",
                          "[[2]]", "[[2].c]", "[[2].c.d]", "e = hit (string)"}));
    // Only the line of "y" is missing from the filtered listing.
    QCOMPARE(allLines, shown.size() + 1);
    model.showOnly(nullptr);
    lines.ShowOnly(nullptr);
    // Clearing the filter gives back the three roots and every line.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(lines.Count(), allLines);
}

void NodeModelsTest::memoSelectsAndCopies() {
    TMemo memo;
    memo.resize(300, 200);
    for (const char* line : {"name = x (string)", "tags[0] = 1 (integer)", "[pos]"}) {
        memo.Lines().Add(line);
    }
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setFocus();

    QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(memo.selectedText(), QString("name = x (string)\nt"));

    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+A and Ctrl+C copy all lines joined by '\n', with no break after the last.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("name = x (string)\ntags[0] = 1 (integer)\n[pos]"));

    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
    // Ctrl+Home goes to the start and Shift+End selects to the end of the first line.
    QCOMPARE(memo.selectedText(), QString("name = x (string)"));

    // A click places the caret; a shift-click extends the selection from it.
    const int lineHeight = memo.fontMetrics().lineSpacing();
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(1, 2 + lineHeight / 2));
    QCOMPARE(memo.caret(), (MemoPos{0, 0}));
    // x 200 on the third line; the selection then reaches the end of the text.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(200, 2 + lineHeight * 2 + lineHeight / 2));
    QCOMPARE(memo.selectedText(), QString("name = x (string)\ntags[0] = 1 (integer)\n[pos]"));
}

void NodeModelsTest::memoScrollsExactlyOverMillionsOfLines() {
    TestDocument document;
    TMemo memo;
    memo.resize(300, 200);
    memo.Lines().List(document);
    constexpr int kLines = 3'000'000;
    std::u16string text = u"{";
    for (int i = 0; i < kLines; ++i) {
        text += (i ? u",\"k" : u"\"k") + QString::number(i).toStdU16String() + u"\":1";
    }
    text += u"}";
    QVERIFY(document.load(std::move(text)));
    // The root object has no line, so each line is one key: line i reads "ki = 1 (integer)".
    QCOMPARE(memo.Lines().Count(), kLines);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setFocus();
    QScrollBar* bar = memo.verticalScrollBar();
    // The bar counts lines, one step each, so its maximum is the line count less a page.
    QCOMPARE(bar->maximum(), kLines - bar->pageStep());
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(memo.caret().line, kLines - 1);
    QCOMPARE(bar->value(), bar->maximum());
    // At the end the first visible line equals the bar's maximum.
    QCOMPARE(memo.Lines().Strings(memo.firstVisibleLine()),
             QString("k%1 = 1 (integer)").arg(kLines - bar->pageStep()));
    QTest::keyClick(&memo, Qt::Key_PageUp);
    // PageUp moves the caret up by one page of lines.
    QCOMPARE(memo.caret().line, kLines - 1 - bar->pageStep());
}

// End moves the view only as far as shows the caret, at the right edge; Home goes back.
void NodeModelsTest::memoLongLineScrollsSidewaysWithCaret() {
    TMemo memo;
    memo.resize(200, 100);
    memo.Lines().Add("short");
    const QString long_ = QString(5000, u'w') + "END";
    memo.Lines().Add(long_);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setFocus();
    QScrollBar* bar = memo.horizontalScrollBar();
    QVERIFY(bar->isVisible());
    QTest::keyClick(&memo, Qt::Key_Down);
    QTest::keyClick(&memo, Qt::Key_End);
    // "END" follows 5000 'w's, so the line's end is column 5003.
    QCOMPARE(memo.caret(), (MemoPos{1, 5003}));
    // The caret's x is the width of the whole line in the memo's font; once scrolled it must fall
    // inside the last 8 pixels of the viewport.
    const qreal caretX = QFontMetricsF(memo.font()).horizontalAdvance(long_);
    const qreal shownAt = caretX - memo.horizontalOffset();
    const int room = memo.viewport()->width();
    QVERIFY2(shownAt > room - 8 && shownAt < room, qPrintable(QString::number(shownAt)));
    // The horizontal offset and the bar's value stay equal.
    QCOMPARE(memo.horizontalOffset(), qreal(bar->value()));
    QTest::keyClick(&memo, Qt::Key_Home);
    QCOMPARE(memo.horizontalOffset(), 0.0);
    QCOMPARE(bar->value(), 0);
}

// The sideways bar shows while a line in view is wider than the pane; lines out of view
// are never measured.
void NodeModelsTest::memoSidewaysBarForWideLinesInView_data() {
    // Each row gives the lines, whether to scroll to the bottom first, and whether the sideways
    // bar should show.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("scrollDown");
    QTest::addColumn<bool>("barShown");
    // 200 short lines and a wide last one, which lies below the 100-pixel-high view at first.
    QStringList belowTheView(200, "short");
    belowTheView.back() = QString(300, u'w');
    QTest::newRow("short lines") << QStringList{"a", "bc"} << false << false;
    QTest::newRow("a wide line") << QStringList{"a", QString(300, u'w')} << false << true;
    QTest::newRow("wide line below the view") << belowTheView << false << false;
    QTest::newRow("wide line scrolled into view") << belowTheView << true << true;
    // A line of 5,000,000 characters still shows the bar.
    QTest::newRow("a line of millions of characters")
        << QStringList{"a", QString(5'000'000, u'x')} << false << true;
}

void NodeModelsTest::memoSidewaysBarForWideLinesInView() {
    QFETCH(QStringList, lines);
    QFETCH(bool, scrollDown);
    QFETCH(bool, barShown);
    TMemo memo;
    memo.resize(200, 100);
    for (const QString& line : lines) {
        memo.Lines().Add(line);
    }
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    if (scrollDown) {
        // Scrolling to the bar's maximum brings the wide last line into view.
        memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    }
    // The bars are shown or hidden once the event loop turns.
    QCoreApplication::processEvents();
    QCOMPARE(memo.horizontalScrollBar()->isVisible(), barShown);
}

// A sideways turn of the wheel, or Shift with the wheel, scrolls a wide listing.
void NodeModelsTest::memoWheelScrollsSideways() {
    TMemo memo;
    memo.resize(200, 100);
    memo.Lines().Add(QString(300, u'w'));
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    const QPointF at(50, 10);
    // An angle delta of (-120, 0) is one notch sideways; the offset must grow from 0 and match the
    // bar's value.
    QWheelEvent wheel(at, memo.viewport()->mapToGlobal(at), {}, QPoint(-120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo.viewport(), &wheel);
    QVERIFY(memo.horizontalOffset() > 0);
    QCOMPARE(memo.horizontalOffset(), qreal(memo.horizontalScrollBar()->value()));
}

// Ctrl+End shows the caret at the end of the last line, scrolling sideways as little as
// that needs: a wide last line ends at the right edge, a short one shows from its start.
void NodeModelsTest::memoCtrlEndScrollsSidewaysAsLittleAsNeeded_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("startAtTheWideLinesEnd");
    QTest::addColumn<bool>("lastLineFromItsStart");
    const QString wide = QString(3000, u'w');
    QTest::newRow("wide last line") << QStringList{"a", "b", wide} << false << false;
    // End first scrolls far along the wide first line, so Ctrl+End must scroll back to 0 for
    // "[pos]".
    QTest::newRow("short last line after a wide one")
        << QStringList{wide, "b", "[pos]"} << true << true;
    // The wide line is not the last one, so the offset stays at 0.
    QTest::newRow("short last line") << QStringList{"a", wide, "c"} << false << true;
}

void NodeModelsTest::memoCtrlEndScrollsSidewaysAsLittleAsNeeded() {
    QFETCH(QStringList, lines);
    QFETCH(bool, startAtTheWideLinesEnd);
    QFETCH(bool, lastLineFromItsStart);
    TMemo memo;
    memo.resize(200, 100);
    for (const QString& line : lines) {
        memo.Lines().Add(line);
    }
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setFocus();
    if (startAtTheWideLinesEnd) {
        QTest::keyClick(&memo, Qt::Key_End);
        QVERIFY(memo.horizontalOffset() > 1000);
    }
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    // The caret lands at the end of the last line: its index and its length.
    QCOMPARE(memo.caret(), (MemoPos{int(lines.size()) - 1, int(lines.back().size())}));
    if (lastLineFromItsStart) {
        QCOMPARE(memo.horizontalOffset(), 0.0);
        return;
    }
    // The same right-edge check as for End on a single long line.
    const qreal caretX = QFontMetricsF(memo.font()).horizontalAdvance(lines.back());
    const qreal shownAt = caretX - memo.horizontalOffset();
    const int room = memo.viewport()->width();
    QVERIFY2(shownAt > room - 8 && shownAt < room, qPrintable(QString::number(shownAt)));
}

QTEST_MAIN(NodeModelsTest)
#include "tst_node_models.moc"
