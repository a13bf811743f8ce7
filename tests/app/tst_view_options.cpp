// The view options: values shown as the document writes them, in the tree, the listing and
// what is copied of them, by key and by menu, and back.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPaintEvent>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <QLineEdit>

#include "app/Unit1.h"
#include "app/window_settings.h"
#include "ui/node_text.h"

using namespace tarvo;

namespace {

// The document loaded before each test. Its float with six decimals, its hex integer and its bool
// read differently when shown and when written, while the string and the null read the same both
// ways.
constexpr char16_t kNumbers[] = uR"({"lat":-22.936621,"hex":0x1F,"ok":true,"name":"x","n":null})";

}  // namespace

// Each slot runs against a freshly shown window holding kNumbers. The window is made in init and
// destroyed in cleanup, so no option or document carries over from one test to the next.
class ViewOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // The test waits for the window to be active so that key clicks reach it. It then waits up to
    // 60 seconds for the walk to end, since any tree read while Walking() is true could still be
    // partial.
    void init();
    void cleanup();

    void valuesAsWrittenShowEverywhere();
    void theButtonsMenuTurnsItOnAndTheSettingsKeepIt();
    void theTreeRepaintsItsValueRows();
    void arraysAsNodesShowCopyAndKeepTheSelection();

private:
    // Returns the column-0 captions of the children of the first root row only; captions of any
    // other root are left out.
    QStringList captions() const;
    // Returns every line of Memo1 in order, as the listing holds them.
    QStringList lines() const;

    std::unique_ptr<TForm1> form_;
};

void ViewOptionsTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->loadJson(kNumbers);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void ViewOptionsTest::cleanup() {
    form_.reset();
}

QStringList ViewOptionsTest::captions() const {
    const QAbstractItemModel* model = form_->TreeView1->model();
    const QModelIndex root = model->index(0, 0);
    QStringList out;
    for (int row = 0; row < model->rowCount(root); ++row) {
        out << model->index(row, 0, root).data().toString();
    }
    return out;
}

QStringList ViewOptionsTest::lines() const {
    QStringList out;
    const TMemoLines& lines = form_->Memo1->Lines();
    for (int line = 0; line < lines.Count(); ++line) {
        out << lines.Strings(line);
    }
    return out;
}

void ViewOptionsTest::valuesAsWrittenShowEverywhere() {
    // By default the values are reformatted: -22.936621 is shown rounded to -22.9366, 0x1F as 31
    // and true as -1.
    const QStringList shownCaptions = {"lat:-22.9366 (float)", "hex:31 (integer)", "ok:-1 (bool)",
                                       "name:x (string)", "n:null"};
    const QStringList writtenCaptions = {"lat:-22.936621 (float)", "hex:0x1F (integer)",
                                         "ok:true (bool)", "name:x (string)", "n:null"};
    QCOMPARE(captions(), shownCaptions);
    QVERIFY(!form_->ViewOptions1->ValuesAsWritten());

    TTreeView* tree = form_->TreeView1;
    tree->setFocus();
    // Selects row 1 under the root, the "hex" node, so the listing's marked line can be followed
    // through the switch.
    tree->setCurrentIndex(tree->model()->index(1, 0, tree->model()->index(0, 0)));
    // Ctrl+Shift+W toggles ValuesAsWritten. The tree is given focus first so that the shortcut
    // reaches it.
    QTest::keyClick(tree, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(form_->ViewOptions1->ValuesAsWritten());
    QCOMPARE(captions(), writtenCaptions);
    QCOMPARE(lines(), (QStringList{"lat = -22.936621 (float)", "hex = 0x1F (integer)",
                                   "ok = true (bool)", "name = x (string)", "n = null"}));
    // The listing's line of the selected node is still the one marked, and copies as shown.
    QCOMPARE(form_->Memo1->selectedText(), QString("hex = 0x1F (integer)"));
    form_->Memo1->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("hex = 0x1F (integer)"));
    // The tree's caption is still the one the rest of the window knows the node by.
    QCOMPARE(nodeCaption(tree->Model().store(), tree->Model().idOf(tree->currentIndex())),
             QString("hex:31 (integer)"));

    // A second Ctrl+Shift+W turns the option off again. The marked listing line then follows the
    // same node back to its shown form, 31.
    QTest::keyClick(tree, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(captions(), shownCaptions);
    QCOMPARE(form_->Memo1->selectedText(), QString("hex = 31 (integer)"));
}

void ViewOptionsTest::theButtonsMenuTurnsItOnAndTheSettingsKeepIt() {
    // The option can also be reached from the tool button's menu. The button must be visible and
    // carry an accessible name.
    QToolButton* button = form_->ViewOptions1->Button();
    QVERIFY(button->isVisible());
    QVERIFY(!button->accessibleName().isEmpty());
    QAction* action = form_->ViewOptions1->ValuesAsWrittenAction();
    QVERIFY(button->menu()->actions().contains(action));
    // Triggering the action directly, without opening the menu, must change the captions just as
    // the shortcut does.
    action->trigger();
    QCOMPARE(captions().first(), QString("lat:-22.936621 (float)"));
    QVERIFY(button->menu()->actions().contains(form_->ViewOptions1->ArraysAsNodesAction()));
    form_->ViewOptions1->ArraysAsNodesAction()->trigger();

    // The settings go to their own INI file in the user scope. The file is cleared before and
    // after, so values saved by other runs cannot make the checks pass.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "tarvo-test", "view-options");
    settings.clear();
    saveWindowSettings(*form_, settings);
    // A fresh form starts with the option off, so only restoreWindowSettings can make the two
    // later checks true.
    TForm1 other;
    QVERIFY(!other.ViewOptions1->ValuesAsWritten());
    restoreWindowSettings(other, settings);
    QVERIFY(other.ViewOptions1->ValuesAsWritten());
    QVERIFY(other.ViewOptions1->ArraysAsNodes());
    settings.clear();
}

namespace {

// The parts of a widget painted since it was made.
class PaintedRegion final : public QObject {
public:
    // The filter is installed on construction, so only paint events delivered after this point are
    // counted.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    // Adds each paint event's region to the total and returns false, so the widget still paints as
    // it normally would.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

}  // namespace

// The rows below the one root show values too: the switch repaints them, not only the root's.
void ViewOptionsTest::theTreeRepaintsItsValueRows() {
    TTreeView* tree = form_->TreeView1;
    const QModelIndex root = tree->model()->index(0, 0);
    tree->expand(root);
    const QModelIndex value = tree->model()->index(0, 0, root);
    // Waits until the value row has a visible rect, then lets 50 ms pass. The paints caused by
    // expanding then land before the recorder exists and cannot satisfy the check.
    QTRY_VERIFY(!tree->visualRect(value).isEmpty());
    QTest::qWait(50);
    PaintedRegion painted(tree->viewport());
    form_->ViewOptions1->SetValuesAsWritten(true);
    // Polls until the painted region covers the whole rect of the value row, not merely the
    // root's.
    QTRY_VERIFY(painted.region.contains(tree->visualRect(value)));

    // So do roots, also thousands of them.
    std::u16string many = u"[";
    for (int i = 0; i < 3000; ++i) {
        many += i == 0 ? u"1.50" : u",1.50";
    }
    form_->loadJson(many + u"]");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    const QModelIndex first = tree->model()->index(0, 0);
    // The option is still on from the first half, so 1.50 is shown as written; turning it off must
    // show 1.5.
    QCOMPARE(first.data().toString(), QString("[0]:1.50 (float)"));
    QTRY_VERIFY(!tree->visualRect(first).isEmpty());
    QTest::qWait(50);
    PaintedRegion roots(tree->viewport());
    form_->ViewOptions1->SetValuesAsWritten(false);
    QTRY_VERIFY(roots.region.contains(tree->visualRect(first)));
    QCOMPARE(first.data().toString(), QString("[0]:1.5 (float)"));
}

void ViewOptionsTest::arraysAsNodesShowCopyAndKeepTheSelection() {
    // The member names hold a dot and a space. The arrays nest, one of them holds an empty array,
    // and n is itself an empty array.
    form_->loadJson(uR"({"o.p":{"q r":[1,[[],2]]},"n":[]})");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    TTreeView* tree = form_->TreeView1;
    const QAbstractItemModel* model = tree->model();
    tree->setFocus();
    // With arrays not shown as nodes, the empty array n makes no node, so "o.p" is the only child
    // of the root.
    QCOMPARE(captions(), QStringList({"o.p"}));

    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(form_->ViewOptions1->ArraysAsNodes());
    // With the option on, n appears as "n []" and each array caption carries its element count:
    // [1,[[],2]] becomes "q r [2]".
    QCOMPARE(captions(), QStringList({"o.p", "n []"}));
    const QModelIndex object = model->index(0, 0, model->index(0, 0));
    const QModelIndex array = model->index(0, 0, object);
    QCOMPARE(array.data().toString(), QString("q r [2]"));
    const QModelIndex inner = model->index(1, 0, array);
    QCOMPARE(inner.data().toString(), QString("[1] [2]"));
    QCOMPARE(model->index(0, 0, inner).data().toString(), QString("[0] []"));
    QCOMPARE(model->index(1, 0, inner).data().toString(), QString("[1]:2 (integer)"));
    // The model's parent of the integer is the inner array node, so array nodes are real parents
    // in the model and not only captions.
    QCOMPARE(model->parent(model->index(1, 0, inner)), inner);

    // An array's caption and path are copied, and the path bar shows its path.
    tree->setCurrentIndex(inner);
    // The path joins member names with "." and indexes with brackets, and quotes neither the dot
    // nor the space, which gives "o.p.q r[1]".
    QCOMPARE(form_->PathBar1->Field()->text(), QString("o.p.q r[1]"));
    // Ctrl+C copies the node's caption, while Ctrl+Shift+C copies its path.
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("[1] [2]"));
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("o.p.q r[1]"));

    // The value selected stays selected both ways; the listing keeps its lines.
    const QStringList listing = lines();
    // Selects the integer 2 inside the inner array before the option is switched off and then on
    // again.
    tree->setCurrentIndex(model->index(1, 0, inner));
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!form_->ViewOptions1->ArraysAsNodes());
    // With arrays folded away, the same value stays selected, now under a caption that carries its
    // array path, "q r[1][1]".
    QCOMPARE(tree->currentIndex().data().toString(), QString("q r[1][1]:2 (integer)"));
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tree->currentIndex().data().toString(), QString("[1]:2 (integer)"));
    QCOMPARE(lines(), listing);

    // A document loaded while the option is on shows its arrays once it is read.
    form_->loadJson(u"[[1],[]]");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    // QTRY_COMPARE is used because the array nodes appear only once the document has been read. A
    // root array of arrays then gives the single root "JSON [2]".
    QTRY_COMPARE(model->index(0, 0).data().toString(), QString("JSON [2]"));
    QCOMPARE(model->rowCount(), 1);

    // A node inside an array too long to open at once gives way to the array.
    std::u16string many = u"[0";
    for (int i = 1; i <= 100000; ++i) {
        many += u",0";
    }
    form_->ViewOptions1->SetArraysAsNodes(false);
    form_->loadJson(many + u"]");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    tree->setCurrentIndex(model->index(5, 0));
    QCOMPARE(tree->currentIndex().data().toString(), QString("[5]:0 (integer)"));
    form_->ViewOptions1->SetArraysAsNodes(true);
    // Turning the option on moves the selection to the array node itself, left collapsed, rather
    // than opening 100001 elements to reach element 5.
    QCOMPARE(tree->currentIndex().data().toString(), QString("JSON [100001]"));
    QVERIFY(!tree->isExpanded(tree->currentIndex()));
}

QTEST_MAIN(ViewOptionsTest)
#include "tst_view_options.moc"
