// The tree and the listing following each other, the copy commands of the tree and the
// listing, and expanding and collapsing whole subtrees.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "app/Unit1.h"
#include "tests/app/loop_stall.h"
#include "tests/app/modal_boxes.h"
#include "ui/node_text.h"
#include "ui/tree_actions.h"

using namespace tarvo;

namespace {

// The first node, in document order, whose caption is `caption`.
NodeStore::Id nodeCaptioned(const TreeModel& model, const QString& caption) {
    const NodeStore& store = model.store();
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        if (nodeCaption(store, id) == caption) {
            return id;
        }
    }
    return NodeStore::kNone;
}

// Runs `act` on the context menu as soon as it is open, then closes it.
void whenMenuOpens(std::function<void(QMenu*)> act) {
    testing::whenPopup<QMenu>([act](QMenu* menu) {
        act(menu);
        menu->close();
    });
}

QAction* actionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

constexpr char16_t kItems[] =
    uR"({"city":"Stockholm","data":[{"items":[0,{"total":7,"paid":true,"note":null}]}],)"
    uR"("list":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25],"end":{"x":1}})";

}  // namespace

class TreeActionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectingANodeMarksItsLine();
    void movingTheCaretSelectsTheNode();
    void copyKeys_data();
    void copyKeys();
    void contextMenuCopies();
    void copyPathForms_data();
    void copyPathForms();
    void keysOpenTheMenuAtTheCurrentNode_data();
    void keysOpenTheMenuAtTheCurrentNode();
    void unpairedSurrogatesBecomeReplacementCharacters();
    void copyAsJson_data();
    void copyAsJson();
    void expandAndCollapseAllBelow();
    void expansionStopsAtTheLimit();
    void asteriskExpandsAllBelowInSlices_data();
    void asteriskExpandsAllBelowInSlices();
    void asteriskOpensArraysShownAsNodes();

private:
    void load(std::u16string text);
    QModelIndex indexOf(const QString& caption);
    TreeActions& actions();

    std::unique_ptr<TForm1> form_;
};

void TreeActionsTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TreeActionsTest::cleanup() {
    form_.reset();
}

void TreeActionsTest::load(std::u16string text) {
    form_->loadJson(std::move(text));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

QModelIndex TreeActionsTest::indexOf(const QString& caption) {
    const NodeStore::Id id = nodeCaptioned(form_->TreeView1->Model(), caption);
    return id == NodeStore::kNone ? QModelIndex() : form_->TreeView1->Model().indexOf(id);
}

TreeActions& TreeActionsTest::actions() {
    return *form_->TreeView1->findChild<TreeActions*>();
}

void TreeActionsTest::selectingANodeMarksItsLine() {
    load(kItems);
    TTreeView* tree = form_->TreeView1;
    TMemo* memo = form_->Memo1;
    tree->expandRecursively(tree->model()->index(0, 0));

    // A node below the listing's fold: its line is scrolled into view and marked.
    tree->setCurrentIndex(indexOf("x:1 (integer)"));
    QCOMPARE(memo->selectedText(), QString("x = 1 (integer)"));
    const int line = memo->caret().line;
    QCOMPARE(memo->Lines().Strings(line), QString("x = 1 (integer)"));
    QVERIFY(line >= memo->firstVisibleLine());
    QVERIFY(line < memo->firstVisibleLine() +
                       memo->viewport()->height() / memo->fontMetrics().lineSpacing());

    // Keys move the mark with the selection.
    tree->setFocus();
    tree->setCurrentIndex(indexOf("city:Stockholm (string)"));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(memo->selectedText(), QString("[data[0]]"));

    // The root object has no line: nothing is marked.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QCOMPARE(memo->selectedText(), QString());
}

void TreeActionsTest::movingTheCaretSelectsTheNode() {
    load(kItems);
    TTreeView* tree = form_->TreeView1;
    TMemo* memo = form_->Memo1;
    QVERIFY(!tree->isExpanded(tree->model()->index(0, 0)));
    memo->setFocus();

    // The fifth line, "total = 7 (integer)", lies two objects deep.
    const int lineHeight = memo->fontMetrics().lineSpacing();
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(1, 2 + lineHeight * 4 + 2));
    QCOMPARE(memo->Lines().Strings(memo->caret().line), QString("total = 7 (integer)"));
    const QModelIndex total = indexOf("total:7 (integer)");
    QCOMPARE(tree->currentIndex(), total);
    for (QModelIndex parent = total.parent(); parent.isValid(); parent = parent.parent()) {
        QVERIFY(tree->isExpanded(parent));
    }
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(total)));

    // Keys follow too, and a selection made with Shift stays the user's.
    QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(tree->currentIndex(), indexOf("paid:-1 (bool)"));
    QCOMPARE(memo->selectedText(), QString("total = 7 (integer)\n"));
    QCOMPARE(QApplication::focusWidget(), memo);
}

void TreeActionsTest::copyKeys_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("path");
    const QString items = QString::fromStdU16String(kItems);
    QTest::newRow("integer deep down") << items << "total:7 (integer)"
                                       << "7"
                                       << "data[0].items[1].total";
    QTest::newRow("string") << items << "city:Stockholm (string)"
                            << "Stockholm"
                            << "city";
    QTest::newRow("boolean") << items << "paid:-1 (bool)"
                             << "true"
                             << "data[0].items[1].paid";
    QTest::newRow("null") << items << "note:null"
                          << "null"
                          << "data[0].items[1].note";
    QTest::newRow("array element") << items << "items[0]:0 (integer)"
                                   << "0"
                                   << "data[0].items[0]";
    QTest::newRow("object") << items << "data[0].items[1]"
                            << "data[0].items[1]"
                            << "data[0].items[1]";
    QTest::newRow("root object") << items << "JSON"
                                 << "JSON"
                                 << "\"\"";
    QTest::newRow("object of a root array") << R"([{"a":1}])"
                                            << "JSON"
                                            << "JSON"
                                            << "[0]";
    QTest::newRow("member of a root array's object") << R"([{"a":1}])"
                                                     << "[0].a:1 (integer)"
                                                     << "1"
                                                     << "[0].a";
    QTest::newRow("scalar of a root array") << "[1,2]"
                                            << "[1]:2 (integer)"
                                            << "2"
                                            << "[1]";
    QTest::newRow("empty member name") << R"({"o":{"":1}})"
                                       << ":1 (integer)"
                                       << "1"
                                       << "o.";
    QTest::newRow("under an empty path") << R"({"":{"x":1}})"
                                         << "x:1 (integer)"
                                         << "1"
                                         << "x";
    QTest::newRow("dotted names") << R"({"a.b":{"c.d":"e"}})"
                                  << "c.d:e (string)"
                                  << "e"
                                  << "a.b.c.d";
    QTest::newRow("float") << R"({"f":{"g":1.5}})"
                           << "g:1.5 (float)"
                           << "1.5"
                           << "f.g";
    // The value as the document writes it, where the shown text has lost some of it.
    QTest::newRow("float shown rounded") << R"({"lat":-22.936621})"
                                         << "lat:-22.9366 (float)"
                                         << "-22.936621"
                                         << "lat";
    QTest::newRow("float shown as zero") << R"({"e":1.5e-7})"
                                         << "e:0 (float)"
                                         << "1.5e-7"
                                         << "e";
    QTest::newRow("hexadecimal") << R"({"h":0x1F})"
                                 << "h:31 (integer)"
                                 << "0x1F"
                                 << "h";
    QTest::newRow("integer beyond 64 bits") << R"({"id":12345678901234567890})"
                                            << "id:1.23456789012346E19 (float)"
                                            << "12345678901234567890"
                                            << "id";
    QTest::newRow("false") << R"({"b":false})"
                           << "b:0 (bool)"
                           << "false"
                           << "b";
}

// Ctrl+C copies the value as the document writes it, Ctrl+Shift+C the path as the reader
// wrote it.
void TreeActionsTest::copyKeys() {
    QFETCH(QString, document);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(QString, path);
    load(document.toStdU16String());
    TTreeView* tree = form_->TreeView1;
    const QModelIndex node = indexOf(caption);
    QVERIFY(node.isValid());
    tree->setFocus();
    tree->setCurrentIndex(node);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), value);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), path);
}

void TreeActionsTest::contextMenuCopies() {
    load(kItems);
    TTreeView* tree = form_->TreeView1;
    tree->expandRecursively(tree->model()->index(0, 0));
    auto chooseFromMenu = [&](const QString& caption, const QString& item, bool enabled = true) {
        const QModelIndex node = indexOf(caption);
        tree->scrollTo(node);
        bool seen = false;
        whenMenuOpens([&](QMenu* menu) {
            QAction* action = actionNamed(menu, item);
            QVERIFY(action);
            QCOMPARE(action->isEnabled(), enabled);
            seen = true;
            if (enabled) {
                action->trigger();
            }
        });
        QGuiApplication::clipboard()->setText("before");
        emit tree->customContextMenuRequested(tree->visualRect(node).center());
        QVERIFY(seen);
        QCOMPARE(tree->currentIndex(), node);
    };
    chooseFromMenu("total:7 (integer)", "Copy value");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("7"));
    chooseFromMenu("total:7 (integer)", "Copy name");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("total"));
    chooseFromMenu("total:7 (integer)", "Copy path");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("data[0].items[1].total"));
    chooseFromMenu("total:7 (integer)", "Copy line");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("total = 7 (integer)"));
    chooseFromMenu("data[0]", "Copy subtree as listing");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("[data[0]]\nitems[0] = 0 (integer)\n[data[0].items[1]]\n"
                     "total = 7 (integer)\npaid = -1 (bool)\nnote = null"));
    chooseFromMenu("JSON", "Copy line", false);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    chooseFromMenu("x:1 (integer)", "Expand all below", false);

    // The listing's own menu copies the selection.
    TMemo* memo = form_->Memo1;
    memo->selectAll();
    whenMenuOpens([](QMenu* menu) {
        QAction* copy = actionNamed(menu, "&Copy");
        QVERIFY(copy);
        QVERIFY(actionNamed(menu, "Select &All"));
        copy->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            memo->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo->viewport(), &event);
    QVERIFY(
        QGuiApplication::clipboard()->text().startsWith("city = Stockholm (string)\n[data[0]]"));
}

void TreeActionsTest::copyPathForms_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("readerPath");
    QTest::addColumn<QString>("jq");
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<QString>("javaScript");
    const QString dotted = R"({"o.p":{"q r":"v"},"n":1})";
    QTest::newRow("a member inside a dotted member") << dotted << "q r:v (string)"
                                                     << "o.p.q r"
                                                     << R"(.["o.p"]["q r"])"
                                                     << "/o.p/q r"
                                                     << R"(["o.p"]["q r"])";
    QTest::newRow("the dotted member") << dotted << "o.p"
                                       << "o.p"
                                       << R"(.["o.p"])"
                                       << "/o.p"
                                       << R"(["o.p"])";
    QTest::newRow("an array's element") << R"({"o":{"q r":[0,1,2,3]}})"
                                        << "q r[3]:3 (integer)"
                                        << "o.q r[3]"
                                        << R"(.o["q r"][3])"
                                        << "/o/q r/3"
                                        << R"(o["q r"][3])";
    QTest::newRow("the root object") << dotted << "JSON"
                                     << "\"\""
                                     << "."
                                     << ""
                                     << "";
}

// Ctrl+Shift+C copies the reader's path, the root's as "" (the empty path, quoted, which a
// clipboard keeps and a reader sees); the menu copies the
// path as jq, a JSON Pointer and JavaScript, each reached by a key once the menu is open.
void TreeActionsTest::copyPathForms() {
    QFETCH(QString, document);
    QFETCH(QString, caption);
    QFETCH(QString, readerPath);
    QFETCH(QString, jq);
    QFETCH(QString, pointer);
    QFETCH(QString, javaScript);
    load(document.toStdU16String());
    TTreeView* tree = form_->TreeView1;
    tree->expandRecursively(tree->model()->index(0, 0));
    const QModelIndex node = indexOf(caption);
    QVERIFY(node.isValid());
    tree->setFocus();
    tree->setCurrentIndex(node);
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText("before");
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(clipboard->mimeData()->hasText());
    QCOMPARE(clipboard->text(), readerPath);

    const struct {
        Qt::Key key;
        const char* item;
        QString path;
    } forms[] = {
        {Qt::Key_J, "Copy path as jq", jq},
        {Qt::Key_P, "Copy path as JSON Pointer", pointer},
        {Qt::Key_S, "Copy path as JavaScript", javaScript},
    };
    for (const auto& form : forms) {
        QStringList names;
        whenMenuOpens([&](QMenu* menu) {
            QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu);
            for (int i = 0; i < items->childCount(); ++i) {
                names << items->child(i)->text(QAccessible::Name);
            }
            QTest::keyClick(menu, form.key);
        });
        clipboard->setText("before");
        QTest::keyClick(tree, Qt::Key_Menu);
        QVERIFY2(names.contains(form.item), qPrintable(names.join(", ")));
        QCOMPARE(clipboard->text(), form.path);
        QVERIFY(clipboard->mimeData()->hasText());
        QCOMPARE(tree->currentIndex(), node);
    }
}

void TreeActionsTest::keysOpenTheMenuAtTheCurrentNode_data() {
    QTest::addColumn<int>("key");  // 0: the desktop's own menu event, at the mouse pointer
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("menu event from the keyboard") << 0 << int(Qt::NoModifier);
}

// The tree's menu opens by keys too, under the current node, wherever the mouse is.
void TreeActionsTest::keysOpenTheMenuAtTheCurrentNode() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    load(kItems);
    TTreeView* tree = form_->TreeView1;
    tree->expandRecursively(tree->model()->index(0, 0));
    const QModelIndex node = indexOf("total:7 (integer)");
    tree->setFocus();
    tree->setCurrentIndex(node);
    QPoint menuAt;
    whenMenuOpens([&](QMenu* menu) {
        menuAt = menu->pos();
        QAction* copy = actionNamed(menu, "Copy value");
        QVERIFY(copy);
        copy->trigger();
    });
    QGuiApplication::clipboard()->setText("before");
    if (key != 0) {
        QTest::keyClick(tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        const QPoint pointer = tree->viewport()->rect().bottomRight();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pointer, tree->mapToGlobal(pointer));
        QApplication::sendEvent(tree, &event);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("7"));
    QCOMPARE(tree->currentIndex(), node);
    const QRect row = tree->visualRect(node);
    QCOMPARE(menuAt, tree->viewport()->mapToGlobal(row.bottomLeft()));
}

// A lone surrogate in the text (a UTF-16 file or the clipboard may hold one) reaches the
// clipboard as U+FFFD; a pair stays whole.
void TreeActionsTest::unpairedSurrogatesBecomeReplacementCharacters() {
    std::u16string document = u"{\"s\":\"a_b_c\U0001F600\"}";
    document[7] = 0xD800;
    document[9] = 0xDC00;
    load(document);
    TTreeView* tree = form_->TreeView1;
    tree->setFocus();
    tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    const QString expected = QString::fromUtf16(u"a\uFFFDb\uFFFDc\U0001F600");
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    TMemo* memo = form_->Memo1;
    memo->selectAll();
    memo->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), "s = " + expected + " (string)");
}

void TreeActionsTest::copyAsJson_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("json");
    QTest::newRow("an object, its arrays whole") << "data[0].items[1]"
                                                 << R"({"total":7,"paid":true,"note":null})";
    QTest::newRow("the root") << "JSON"
                              << R"({"city":"Stockholm","data":[{"items":[0,{"total":7,)"
                                 R"("paid":true,"note":null}]}],"list":[1,2,3,4,5,6,7,8,9,)"
                                 R"(10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25],"end":)"
                                 R"({"x":1}})";
    QTest::newRow("a string") << "city:Stockholm (string)"
                              << R"("Stockholm")";
    QTest::newRow("a boolean") << "paid:-1 (bool)"
                               << "true";
}

// Ctrl+Alt+C copies the selected node's JSON text, read from the document again.
void TreeActionsTest::copyAsJson() {
    QFETCH(QString, caption);
    QFETCH(QString, json);
    load(kItems);
    TTreeView* tree = form_->TreeView1;
    tree->setFocus();
    tree->setCurrentIndex(indexOf(caption));
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->JsonCopy1->Running(), 10000);
    QCOMPARE(QGuiApplication::clipboard()->text(), json);
}

// Expanding and collapsing a subtree of many objects goes on a slice at a time and ends
// with every object below the node open, or closed.
void TreeActionsTest::expandAndCollapseAllBelow() {
    std::u16string text = uR"({"first":1,"big":[)";
    for (int i = 0; i < 20000; ++i) {
        text += uR"({"a":{"b":{"c":1}}},)";
    }
    text += uR"({}],"last":2})";
    load(text);
    TTreeView* tree = form_->TreeView1;
    const TreeModel& model = tree->Model();
    const QModelIndex root = model.index(0, 0);

    actions().expandAllBelow(model.idOf(root));
    QTRY_VERIFY_WITH_TIMEOUT(!actions().Busy(), 60000);
    QVERIFY(tree->isExpanded(root));
    const NodeStore& store = model.store();
    int objects = 0;
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        if (!store.isValue(id) && store.childCount(id) > 0) {
            QVERIFY(tree->isExpanded(model.indexOf(id)));
            ++objects;
        }
    }
    QCOMPARE(objects, 1 + 20000 * 3);
    const QModelIndex deepest = indexOf("c:1 (integer)");
    tree->scrollTo(deepest);
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(deepest)));

    // Collapsing one object below closes only what is below it.
    const QModelIndex inner = model.indexOf(model.idOf(deepest.parent().parent()));
    actions().collapseAllBelow(model.idOf(inner));
    QTRY_VERIFY(!actions().Busy());
    QVERIFY(!tree->isExpanded(inner));
    QVERIFY(!tree->isExpanded(deepest.parent()));
    QVERIFY(tree->isExpanded(root));

    // Closing a node and opening it again shows what was open below it as it was.
    const QModelIndex otherB = model.index(0, 0, model.index(0, 0, indexOf("big[1]")));
    QVERIFY(tree->isExpanded(otherB));
    tree->collapse(root);
    QVERIFY(!tree->isExpanded(otherB));
    tree->expand(root);
    QVERIFY(tree->isExpanded(otherB));
    QVERIFY(!tree->isExpanded(inner));
    const QModelIndex otherC = model.index(0, 0, otherB);
    tree->scrollTo(otherC);
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(otherC)));

    // After Collapse all below, opening the node shows only its children.
    actions().collapseAllBelow(model.idOf(root));
    QTRY_VERIFY_WITH_TIMEOUT(!actions().Busy(), 60000);
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        QVERIFY(!tree->isExpanded(model.indexOf(id)));
    }
    tree->expand(root);
    for (NodeStore::Id id = 1; id < store.size(); ++id) {
        QVERIFY(!tree->isExpanded(model.indexOf(id)));
    }

    // A new document ends an expansion still under way.
    actions().expandAllBelow(model.idOf(root));
    load(u"{\"a\":1}");
    QVERIFY(!actions().Busy());
}

// The tree lays out every row an expansion opens in one pass, so an expansion opening more
// than the limit stops before the node that would pass it, and says so.
void TreeActionsTest::expansionStopsAtTheLimit() {
    load(uR"({"a":{"x":1,"y":2},"b":{"x":1,"y":2},"c":{"x":1,"y":2}})");
    TTreeView* tree = form_->TreeView1;
    const QModelIndex root = tree->Model().index(0, 0);
    actions().SetExpandLimit(6);
    actions().expandAllBelow(tree->Model().idOf(root));
    QTRY_VERIFY(!actions().Busy());
    QVERIFY(tree->isExpanded(root));
    QVERIFY(tree->isExpanded(indexOf("a")));
    QVERIFY(!tree->isExpanded(indexOf("b")));
    QVERIFY(!tree->isExpanded(indexOf("c")));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), TreeActions::limitMessage(5));

    // Within the limit, everything opens and nothing is said.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    actions().SetExpandLimit(9);
    actions().expandAllBelow(tree->Model().idOf(root));
    QTRY_VERIFY(!actions().Busy());
    QVERIFY(tree->isExpanded(indexOf("c")));
    QVERIFY(!QToolTip::isVisible());

    // A node whose own rows pass the limit stays as it is, open or closed.
    actions().SetExpandLimit(2);
    for (const bool open : {false, true}) {
        actions().collapseAllBelow(tree->Model().idOf(root));
        QTRY_VERIFY(!actions().Busy());
        tree->setExpanded(root, open);
        actions().expandAllBelow(tree->Model().idOf(root));
        QVERIFY(!actions().Busy());
        QCOMPARE(tree->isExpanded(root), open);
        QVERIFY(!tree->isExpanded(indexOf("a")));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), TreeActions::limitMessage(open ? 3 : 0));
    }
}

// With arrays as nodes, `*` opens the arrays below too, up to the limit.
void TreeActionsTest::asteriskOpensArraysShownAsNodes() {
    load(uR"({"a":[[1,2],{"b":[3]}],"c":[4,5,6]})");
    TTreeView* tree = form_->TreeView1;
    form_->ViewOptions1->SetArraysAsNodes(true);
    const QAbstractItemModel* model = tree->model();
    const QModelIndex root = model->index(0, 0);
    const QModelIndex a = model->index(0, 0, root);
    QCOMPARE(a.data().toString(), QString("a [2]"));
    tree->setFocus();
    tree->setCurrentIndex(a);
    QTest::keyClick(tree, Qt::Key_Asterisk);
    const QModelIndex object = model->index(1, 0, a);
    QVERIFY(tree->isExpanded(a));
    QVERIFY(tree->isExpanded(model->index(0, 0, a)));
    QVERIFY(tree->isExpanded(object));
    QVERIFY(tree->isExpanded(model->index(0, 0, object)));
    QVERIFY(!tree->isExpanded(model->index(1, 0, root)));

    // A node whose own rows pass the limit stays closed, and the limit is told.
    actions().SetExpandLimit(2);
    tree->setCurrentIndex(model->index(1, 0, root));
    QTest::keyClick(tree, Qt::Key_Asterisk);
    QVERIFY(!tree->isExpanded(model->index(1, 0, root)));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), TreeActions::limitMessage(0));
}

void TreeActionsTest::asteriskExpandsAllBelowInSlices_data() {
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("child");
    QTest::addColumn<int>("openChildren");  // -1: not even the root opens
    QTest::addColumn<bool>("limited");
    // The root's own rows pass the limit: opening it would lay out a million rows at once.
    QTest::newRow("a million values") << 1'000'000 << "0" << -1 << true;
    QTest::newRow("a million objects") << 1'000'000 << R"({"a":1})" << -1 << true;
    // Three quarters of the limit for the root's children, one more row for each object
    // opened.
    const int limit = static_cast<int>(TreeActions::kDefaultExpandLimit);
    QTest::newRow("objects up to the limit")
        << limit - limit / 4 << R"({"a":1})" << limit / 4 << true;
    QTest::newRow("within the limit") << 1'000 << R"({"a":{"b":1}})" << 1'000 << false;
}

// QTreeView's own `*` opens everything below the node in one go, however much that is; in
// Tarvo it runs the menu's "Expand all below", a slice at a time and up to its limit.
void TreeActionsTest::asteriskExpandsAllBelowInSlices() {
    QFETCH(int, children);
    QFETCH(QString, child);
    QFETCH(int, openChildren);
    QFETCH(bool, limited);
    // The elements of an array are children of the object holding it.
    std::u16string text = uR"({"v":[)";
    for (int i = 0; i < children; ++i) {
        text += (i > 0 ? u"," : u"") + child.toStdU16String();
    }
    load(text + u"]}");
    TTreeView* tree = form_->TreeView1;
    const TreeModel& model = tree->Model();
    const QModelIndex root = model.index(0, 0);
    tree->setFocus();
    tree->setCurrentIndex(root);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    const testing::LoopStallMeter stalls;
    QTest::keyClick(tree, Qt::Key_Asterisk);
    const bool sliced = actions().Busy();
    QTRY_VERIFY_WITH_TIMEOUT(!actions().Busy(), 60000);
    // The tree lays the rows out on the next turn of the event loop.
    QTest::qWait(200);
    const bool rootOpens = openChildren >= 0;
    // A root the key leaves closed costs the loop nothing worth a slice, on any build; an
    // expansion's slices are timed by the machine, so their longest block is only reported.
    const QString stalled =
        QString("the event loop stalled for %1 ms").arg(stalls.longest().count());
    if (rootOpens) {
        qInfo("%s", qPrintable(stalled));
    } else {
        QVERIFY2(stalls.longest().count() <= 50, qPrintable(stalled));
    }
    QCOMPARE(sliced, rootOpens);
    QCOMPARE(tree->isExpanded(root), rootOpens);
    for (int row : {0, openChildren - 1, openChildren}) {
        if (row >= 0 && row < children) {
            QCOMPARE(tree->isExpanded(model.index(row, 0, root)), row < openChildren);
        }
    }
    QCOMPARE(tree->isExpanded(model.index(children - 1, 0, root)), openChildren == children);
    QCOMPARE(QToolTip::isVisible(), limited);
    if (limited) {
        QCOMPARE(QToolTip::text(),
                 TreeActions::limitMessage(rootOpens ? children + openChildren : 0));
    }
}

QTEST_MAIN(TreeActionsTest)
#include "tst_tree_actions.moc"
