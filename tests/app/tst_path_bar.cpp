// The path bar: Ctrl+L, a typed path in each form going to its node, a path not found
// selecting the deepest node found and saying which step is missing, completions, Escape,
// and the field following the selection.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QStringListModel>
#include <QTest>

#include "app/Unit1.h"
#include "ui/warning_colour.h"

using namespace tarvo;

namespace {

// Loads kFeatures into a fresh window, types paths into the path bar and checks which node the
// tree selects, the text the field keeps, its tooltip and tint on failure, and the names its
// completer offers. goTo focuses the field with Ctrl+L, types over the selected text and presses
// Return; copiedPath reads the selected node's path back through the tree's copy shortcut, so the
// selection is checked as a user would see it. Paths are typed in the reader's dotted form, jq,
// JSON Pointer and JSONPath, and a path that is reached shows in the reader's form. kFeatures
// holds names with a dot, a slash and a tilde, nested arrays, and a plain value at features[1].
constexpr char16_t kFeatures[] =
    uR"({"type":"FeatureCollection","features":[{"properties":{"name":"Oslo","o.p":{"x":1},)"
    uR"("a/b~c":2},"tags":["t0","t1"]},5,[[7,8]]],"grid":[[1,2],[3]],"end":{"x":1}})";

}  // namespace

class PathBarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void goesToATypedPath_data();
    void goesToATypedPath();
    void aPathNotFoundSelectsTheDeepestNodeFound_data();
    void aPathNotFoundSelectsTheDeepestNodeFound();
    void showsTheSelectedNodesPath();
    void offersMemberNames_data();
    void offersMemberNames();
    void enterGoesWhileNamesAreOffered();
    void ctrlVInTheFieldPastesTheText();

private:
    void load(std::u16string_view text);
    void goTo(const QString& path);
    // The selected node's path, as Ctrl+Shift+C in the tree copies it.
    QString copiedPath();
    QLineEdit* field() const { return form_->PathBar1->Field(); }

    std::unique_ptr<TForm1> form_;
};

void PathBarTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->resize(900, 500);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void PathBarTest::cleanup() {
    form_.reset();
}

void PathBarTest::load(std::u16string_view text) {
    form_->loadJson(std::u16string(text));
    // Each test waits here, for up to 60 seconds, for the walk to end before using the tree.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void PathBarTest::goTo(const QString& path) {
    // Ctrl+L has to both focus the field and select all of its text, so that the typed path
    // replaces whatever the field showed.
    QTest::keyClick(form_.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(field()->hasFocus());
    QCOMPARE(field()->selectedText(), field()->text());
    QTest::keyClicks(field(), path);
    QTest::keyClick(field(), Qt::Key_Return);
}

// The selected node's path as Ctrl+Shift+C copies it, the root's `""` as the empty path the
// path field shows.
QString PathBarTest::copiedPath() {
    // A marker text: if the shortcut copies nothing, the marker comes back instead of a path an
    // earlier step left on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("(nothing copied)"));
    QTest::keyClick(form_->TreeView1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    // The root copies as two quote characters; that is turned into an empty string so it compares
    // equal to the field's empty text.
    return copied == QStringLiteral("\"\"") ? QString() : copied;
}

void PathBarTest::goesToATypedPath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    const QString name = "features[0].properties.name";
    QTest::newRow("reader's") << name << name;
    QTest::newRow("jq") << ".features[0].properties.name" << name;
    // A quoted jq step keeps the dot inside the name; the reader's form then writes o.p unquoted.
    QTest::newRow("jq, quoted") << R"(.features[0].properties["o.p"].x)"
                                << "features[0].properties.o.p.x";
    QTest::newRow("JSON Pointer") << "/features/0/properties/name" << name;
    // ~1 stands for / and ~0 for ~, so a~1b~0c names the member a/b~c.
    QTest::newRow("JSON Pointer, escapes") << "/features/0/properties/a~1b~0c"
                                           << "features[0].properties.a/b~c";
    QTest::newRow("JSONPath") << "$.features[0].tags[1]"
                              << "features[0].tags[1]";
    QTest::newRow("JSONPath, quoted") << "$['features'][0]['properties']['o.p']"
                                      << "features[0].properties.o.p";
    QTest::newRow("nested arrays") << "grid[1][0]"
                                   << "grid[1][0]";
    // Index steps in a pointer: features[2] is [[7,8]], its [0] is [7,8], and [1] of that is 8.
    QTest::newRow("nested arrays, pointer") << "/features/2/0/1"
                                            << "features[2][0][1]";
    // Typing an array's path selects its first element, and the field shows that element's path.
    QTest::newRow("an array: its first element") << "features"
                                                 << "features[0]";
    // Spaces before and after the path are dropped.
    QTest::newRow("spaces around") << "  end.x "
                                   << "end.x";
}

void PathBarTest::goesToATypedPath() {
    QFETCH(QString, typed);
    QFETCH(QString, path);
    load(kFeatures);
    TTreeView* tree = form_->TreeView1;
    goTo(typed);
    QCOMPARE(form_->PathBar1->Failure(), QString());
    QCOMPARE(field()->text(), path);
    QVERIFY(field()->toolTip().isEmpty());
    // Every ancestor of the selected node has to be expanded for the node to show.
    for (QModelIndex parent = tree->currentIndex().parent(); parent.isValid();
         parent = parent.parent()) {
        QVERIFY(tree->isExpanded(parent));
    }
    // The selected row's rectangle overlaps the viewport, so the tree has scrolled to it.
    QVERIFY(tree->visualRect(tree->currentIndex()).intersects(tree->viewport()->rect()));
    // The listing marks the node's line.
    QVERIFY(!form_->Memo1->selectedText().isEmpty());

    // Escape gives the tree the focus.
    QTest::keyClick(field(), Qt::Key_Escape);
    QVERIFY(tree->hasFocus());
    // The field's reader form has to match what the tree copies for the selection.
    QCOMPARE(copiedPath(), path);
}

void PathBarTest::aPathNotFoundSelectsTheDeepestNodeFound_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("failure");
    QTest::newRow("member") << "features[0].properties.x.y"
                            << "features[0].properties"
                            << R"(No member "x" in features[0].properties)";
    // tags has two elements, t0 and t1, so [2] is past its end.
    QTest::newRow("element, jq") << ".features[0].tags[2]"
                                 << "features[0]"
                                 << "No element [2] in features[0].tags";
    QTest::newRow("element of a nested array") << "/features/2/0/5"
                                               << ""
                                               << "No element [5] in features[2][0]";
    QTest::newRow("first step") << "$.nope"
                                << ""
                                << R"(No member "nope" at the top level)";
    // $[*] is a wildcard, and character 3, counting from 1, is the *. The selection stays at
    // features[0].properties from the goTo at the start of the test.
    QTest::newRow("unreadable") << "$[*]"
                                << "features[0].properties"
                                << "Wildcards, filters and slices select many nodes; a path "
                                   "leads to one at character 3";
}

void PathBarTest::aPathNotFoundSelectsTheDeepestNodeFound() {
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, failure);
    load(kFeatures);
    // A first, valid path sets the selection the unreadable row expects to keep, and gives the
    // field its normal base colour.
    goTo("features[0].properties");
    QCOMPARE(form_->PathBar1->Failure(), QString());
    // Taken while nothing has failed, so the test can check that Backspace restores exactly this
    // colour.
    const QColor base = field()->palette().color(QPalette::Base);

    goTo(typed);
    QCOMPARE(form_->PathBar1->Failure(), failure);
    QCOMPARE(field()->toolTip(), failure);
    // On failure the field keeps the typed text rather than a normalized path, so it can be
    // mended.
    QCOMPARE(field()->text(), typed);
    QCOMPARE(field()->palette().color(QPalette::Base), warningBase(form_->palette()));
    QVERIFY(field()->hasFocus());
    QCOMPARE(copiedPath(), selected);

    // Mending the path takes the tint away.
    field()->setFocus();
    // Any edit clears the failure: the base colour returns and the tooltip empties.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QCOMPARE(field()->palette().color(QPalette::Base), base);
    QCOMPARE(field()->toolTip(), QString());
}

// The field shows the path of whatever is selected, and a new document empties it.
void PathBarTest::showsTheSelectedNodesPath() {
    load(kFeatures);
    TTreeView* tree = form_->TreeView1;
    // The field is empty right after the load.
    QCOMPARE(field()->text(), QString());
    tree->expandAll();
    tree->setFocus();
    // Node 1 is the root's first member, type.
    tree->setCurrentIndex(tree->Model().indexOf(1));
    QCOMPARE(field()->text(), QString("type"));
    // One row down, the field shows features[0], and copying gives the same path.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(field()->text(), QString("features[0]"));
    QCOMPARE(field()->text(), copiedPath());

    // What is typed stays while the selection moves, until Escape or leaving the field.
    goTo("end");
    // The typed text must survive the selection change below.
    QTest::keyClicks(field(), ".x");
    tree->setCurrentIndex(tree->Model().indexOf(1));
    QCOMPARE(field()->text(), QString("end.x"));
    // Escape discards the typed text and shows the selected node's path again.
    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(field()->text(), QString("type"));
    goTo("nope");
    QVERIFY(!form_->PathBar1->Failure().isEmpty());
    QCOMPARE(field()->text(), QString("nope"));
    // Leaving the field after a failure clears the failure, and the field shows an empty path.
    form_->Memo1->setFocus();
    QCOMPARE(field()->text(), QString(""));
    QCOMPARE(form_->PathBar1->Failure(), QString());

    load(u"[1]");
    QCOMPARE(field()->text(), QString());
}

void PathBarTest::offersMemberNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    // The list holds every member of the container the last step is in, in document order,
    // whatever partial name was typed: fe still offers all four top-level names.
    QTest::newRow("reader's, at the top") << "fe" << QStringList{"type", "features", "grid", "end"};
    QTest::newRow("reader's") << "features[0].properties.n"
                              << QStringList{"features[0].properties.name",
                                             "features[0].properties.o.p",
                                             "features[0].properties.a/b~c"};
    QTest::newRow("jq") << ".features[0].properties."
                        << QStringList{".features[0].properties.name",
                                       R"(.features[0].properties["o.p"])",
                                       R"(.features[0].properties["a/b~c"])"};
    QTest::newRow("JSON Pointer") << "/features/0/"
                                  << QStringList{"/features/0/properties", "/features/0/tags"};
    QTest::newRow("JSONPath") << "$.features[0].properties.o"
                              << QStringList{"$.features[0].properties.name",
                                             "$.features[0].properties['o.p']",
                                             "$.features[0].properties['a/b~c']"};
    // features is an array, so a member step after it has nothing to offer.
    QTest::newRow("an array has no members") << "features." << QStringList{};
    QTest::newRow("not found") << "nope.x" << QStringList{};
}

void PathBarTest::offersMemberNames() {
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    load(kFeatures);
    QTest::keyClick(form_.get(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(field(), typed);
    // The completer's model has to be a plain string list for its entries to be read here.
    auto* model = qobject_cast<QStringListModel*>(field()->completer()->model());
    QVERIFY(model);
    QCOMPARE(model->stringList(), offered);
}

// While the offered names show, their list has the keyboard: Enter still goes to the
// typed path, at once.
void PathBarTest::enterGoesWhileNamesAreOffered() {
    load(kFeatures);
    QTest::keyClick(form_.get(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(field(), ".features[0].properties.name");
    QWidget* offered = field()->completer()->popup();
    // The popup appears only after the typed text has been matched, so its showing is polled.
    QTRY_VERIFY(offered->isVisible());
    // Return goes to the popup, which has the keyboard, not to the field.
    QTest::keyClick(offered, Qt::Key_Return);
    QCOMPARE(form_->PathBar1->Failure(), QString());
    // The jq path is shown in the reader's form once it is reached.
    QCOMPARE(field()->text(), QString("features[0].properties.name"));
    // The node shows selected in the tree while the field keeps the focus.
    QVERIFY(field()->hasFocus());
    TTreeView* tree = form_->TreeView1;
    // The inactive highlight equals the active one, so the selected row still looks selected
    // although the tree lacks focus.
    QCOMPARE(tree->palette().color(QPalette::Inactive, QPalette::Highlight),
             tree->palette().color(QPalette::Active, QPalette::Highlight));
    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(copiedPath(), QString("features[0].properties.name"));
}

void PathBarTest::ctrlVInTheFieldPastesTheText() {
    load(kFeatures);
    // The node count for kFeatures, kept to show that the paste below loads nothing.
    const std::size_t nodes = form_->TreeView1->Items().Count();
    QGuiApplication::clipboard()->setText("[1,2,3]");
    QTest::keyClick(form_.get(), Qt::Key_L, Qt::ControlModifier);
    // Sent to the window, as in the open tests, but with the field focused Ctrl+V pastes into the
    // field instead.
    QTest::keyPress(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field()->text(), QString("[1,2,3]"));
    // A short wait gives any wrongly started load time to show up in Walking() and in the tree.
    QTest::qWait(50);
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->TreeView1->Items().Count(), nodes);
}

QTEST_MAIN(PathBarTest)
#include "tst_path_bar.moc"
