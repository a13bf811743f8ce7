// The summary of records: the command and its key on the nodes that hold or are records,
// the panel's rows with tarvo-dump's texts, sorting by a column's numbers or texts, a click
// or Enter on a row finding the member's name, Escape stopping a run, closing by Escape and
// by the close button, a new document dropping the summary, and the panel's names.
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "app/Unit1.h"

using namespace tarvo;

namespace {

// tarvo-dump --summary's own test document: a member missing, one of two kinds, nulls,
// nested objects and an array member.
constexpr char16_t kRecords[] =
    uR"([{"id": 1, "name": "Ann", "user": {"age": 30, "city": null}, "tags": ["a", "b"]},
 {"id": 2, "name": 7, "user": {"age": 41.5}},
 {"id": 3, "name": "Bo", "tags": ["a"], "extra": true},
 {"id": 3, "name": null, "user": {"age": 30, "city": "Oslo"}, "tags": []}])";

// features is an array of two records whose members nest down to a numeric coordinate array. meta
// holds a second, one-element features array, and meta.by holds no array at all.
constexpr char16_t kFeatures[] =
    uR"({"type": "FeatureCollection",
 "features": [{"id": "a", "geometry": {"coordinates": [10.5, 59.9]}},
              {"id": "b", "geometry": {"coordinates": [-3, 40]}}],
 "meta": {"features": [{"no": 1}], "by": {"name": "x"}}})";

// The tests press this sequence rather than triggering the action directly, so the keyboard path
// to the summary is covered too.
const QKeySequence kSummarise(Qt::CTRL | Qt::SHIFT | Qt::Key_M);

}  // namespace

// As in the other form tests, each case gets a new shown and active form, sized 900 by 600 in
// init.
class SummaryTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTarvoDumpsFigures();
    void summarisesOnlyWhereRecordsAre_data();
    void summarisesOnlyWhereRecordsAre();
    void sortsByAColumn_data();
    void sortsByAColumn();
    void aRowFindsItsMemberByName();
    void escapeStopsARun();
    void closesByEscapeAndByItsButton();
    void aNewDocumentDropsTheSummary();
    void everyPartHasAName();

private:
    void load(std::u16string_view text);
    void select(const QString& caption);
    void summarise();
    QStringList rows() const;
    QStringList column(int column) const;
    void clickHeader(int column);

    SummaryPanel* panel() const { return form_->SummaryPanel1; }
    std::unique_ptr<TForm1> form_;
};

void SummaryTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->resize(900, 600);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void SummaryTest::cleanup() {
    form_.reset();
}

// Waits for the walk to end, so the tree is complete before select searches it by caption.
void SummaryTest::load(std::u16string_view text) {
    form_->loadJson(std::u16string(text));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

// The first node, in document order, whose caption is `caption`.
void SummaryTest::select(const QString& caption) {
    // The loop runs over ids from 0 upward and stops at the first caption that matches, so
    // duplicate captions resolve to the earliest node. If no id matches, the test fails.
    const TreeModel& model = form_->TreeView1->Model();
    const NodeStore& store = model.store();
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        if (model.indexOf(id).data().toString() == caption) {
            form_->TreeView1->SelectNode(id);
            return;
        }
    }
    QFAIL("no such node");
}

// Ctrl+Shift+M, then the panel shows the summary.
void SummaryTest::summarise() {
    // Checking the action first makes a node without records fail here, instead of pressing a key
    // that does nothing.
    QVERIFY(form_->SummariseAction->isEnabled());
    QTest::keySequence(form_.get(), kSummarise);
    QVERIFY(panel()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->Running(), 60000);
}

// Each row's cells joined by tabs, as the table shows them.
QStringList SummaryTest::rows() const {
    // Empty cells still count as cells, so they show up as adjacent tabs, as in the rows for user
    // and tags.
    const QAbstractItemModel* model = panel()->Table()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->index(row, column).data().toString();
        }
        rows << cells.join(u'\t');
    }
    return rows;
}

QStringList SummaryTest::column(int column) const {
    const QAbstractItemModel* model = panel()->Table()->model();
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row) {
        cells << model->index(row, column).data().toString();
    }
    return cells;
}

// The click lands 4 pixels inside the section's left edge and halfway down the header, and it goes
// to the header's viewport, which is where the header takes mouse input.
void SummaryTest::clickHeader(int column) {
    QHeaderView* header = panel()->Table()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
}

// The same texts as tarvo-dump --summary prints for this document (its test's fixed
// output), with the share beside each count of records present.
void SummaryTest::showsTarvoDumpsFigures() {
    // The panel stays hidden until a summary is asked for, so loading alone must not show it.
    load(kRecords);
    QVERIFY(!panel()->isVisible());
    const QString loaded = form_->StatusStrip1->FullText();
    select("JSON");
    summarise();
    const QStringList header = {"path", "present", "kinds",    "nulls",
                                "min",  "max",     "distinct", "top"};
    QStringList shown;
    for (int column = 0; column < header.size(); ++column) {
        shown << panel()->Table()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, header);
    // id appears in 4 of 4 records, giving 100.0%, and user in 3, giving 75.0%. The id values 1,
    // 2, 3 and 3 give min 1, max 3, 3 distinct values, and 3 as the top value with a count of 2.
    // The max of 4 for user.city is the length of Oslo.
    QCOMPARE(rows(),
             (QStringList{"id\t4 (100.0%)\tinteger:4\t0\t1\t3\t3\t3:2,1:1,2:1",
                          "name\t4 (100.0%)\tstring:2,integer:1,null:1\t1\t7\t7\t3\tAnn:1,7:1,Bo:1",
                          "user\t3 (75.0%)\tobject:3\t0\t\t\t0\t",
                          "user.age\t3 (75.0%)\tinteger:2,float:1\t0\t30\t41.5\t2\t30:2,41.5:1",
                          "user.city\t2 (50.0%)\tnull:1,string:1\t1\t4\t4\t1\tOslo:1",
                          "tags\t2 (50.0%)\tarray:2\t0\t\t\t0\t",
                          "tags[]\t2 (50.0%)\tstring:3\t0\t1\t1\t2\ta:2,b:1",
                          "extra\t1 (25.0%)\tbool:1\t0\t\t\t1\t-1:1"}));
    // The title counts 4 records and the 8 rows above.
    QCOMPARE(panel()->Title()->text(), QString("Summary: 4 records, 8 member paths"));
    // The status says how the load went again.
    QCOMPARE(form_->StatusStrip1->FullText(), loaded);
    // The panel lies below the views.
    QVERIFY(panel()->geometry().top() >= form_->TreeView1->geometry().bottom());
    // The memo's bottom edge is mapped into form coordinates, so both views are compared with the
    // panel in the same frame.
    QVERIFY(panel()->geometry().top() >=
            form_->Memo1->mapTo(form_.get(), QPoint(0, form_->Memo1->height())).y());
}

// An empty title marks a node where the command must be disabled and the shortcut must open
// nothing.
void SummaryTest::summarisesOnlyWhereRecordsAre_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("paths");
    const QStringList feature = {"id", "geometry", "geometry.coordinates",
                                 "geometry.coordinates[]"};
    // Both the root and one of the array's elements summarise the same features array. An object
    // resolves to the array it holds, such as meta.features. The coordinate records are bare
    // numbers, so their only path is the empty one.
    QTest::newRow("the node holding the array's elements")
        << "JSON"
        << "Summary of features: 2 records, 4 member paths" << feature;
    QTest::newRow("an element") << "features[1]"
                                << "Summary of features: 2 records, 4 member paths" << feature;
    QTest::newRow("an object holding another array")
        << "meta"
        << "Summary of meta.features: 1 record, 1 member path" << QStringList{"no"};
    QTest::newRow("a value of no array")
        << "type:FeatureCollection (string)" << QString() << QStringList{};
    QTest::newRow("an object holding an array of numbers")
        << "features[0].geometry"
        << "Summary of features[0].geometry.coordinates: 2 records, 1 member path"
        << QStringList{""};
    QTest::newRow("an object of no array") << "meta.by" << QString() << QStringList{};
}

// For the rows that have no records, the shortcut is still sent, to show that a disabled command
// opens no panel.
void SummaryTest::summarisesOnlyWhereRecordsAre() {
    QFETCH(QString, node);
    QFETCH(QString, title);
    QFETCH(QStringList, paths);
    load(kFeatures);
    select(node);
    if (title.isEmpty()) {
        QVERIFY(!form_->SummariseAction->isEnabled());
        QTest::keySequence(form_.get(), kSummarise);
        QVERIFY(!panel()->isVisible());
        return;
    }
    summarise();
    QCOMPARE(panel()->Title()->text(), title);
    QCOMPARE(column(0), paths);
}

// In the max rows, tags[] has 1, id has 3, user.city has 4, name has 7 and user.age has 41.5.
// user, tags and extra have no max and come last in both directions. In the present rows the
// counts are 1, 2, 2, 2, 3, 3, 4, 4, and ties keep their first-met order even when sorted
// descending.
void SummaryTest::sortsByAColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // Equal counts keep the order first met.
    QTest::newRow("present, as numbers")
        << 1
        << QStringList{"extra", "user.city", "tags", "tags[]", "user", "user.age", "id", "name"}
        << QStringList{"id", "name", "user", "user.age", "user.city", "tags", "tags[]", "extra"};
    // Numbers by value, string lengths as numbers, and what has neither last.
    QTest::newRow("max, numbers and lengths")
        << 5
        << QStringList{"tags[]", "id", "user.city", "name", "user.age", "user", "tags", "extra"}
        << QStringList{"user.age", "name", "user.city", "id", "tags[]", "user", "tags", "extra"};
    // Sorted as text, a path comes before the longer paths it begins, such as tags before tags[]
    // and user before user.age.
    QTest::newRow("path, as text")
        << 0
        << QStringList{"extra", "id", "name", "tags", "tags[]", "user", "user.age", "user.city"}
        << QStringList{"user.city", "user.age", "user", "tags[]", "tags", "name", "id", "extra"};
}

void SummaryTest::sortsByAColumn() {
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    load(kRecords);
    select("JSON");
    summarise();
    // The current row stays with its member.
    QTableView* table = panel()->Table();
    // Row 4 is user.city in the first-met order shown in showsTarvoDumpsFigures. It is made
    // current so the test can check that the current row follows its member through both sorts.
    table->setCurrentIndex(table->model()->index(4, 0));
    // The first click on a header sorts ascending, and the second click on the same header sorts
    // descending.
    clickHeader(column);
    QCOMPARE(this->column(0), ascending);
    QCOMPARE(table->currentIndex().data().toString(), QString("user.city"));
    clickHeader(column);
    QCOMPARE(this->column(0), descending);
    QCOMPARE(table->currentIndex().data().toString(), QString("user.city"));
}

// The find goes to the member's name among the records, names only, from the first record.
void SummaryTest::aRowFindsItsMemberByName() {
    load(kRecords);
    select("JSON");
    summarise();
    QTableView* table = panel()->Table();
    const QModelIndex city = table->model()->index(4, 0);
    QCOMPARE(city.data().toString(), QString("user.city"));
    // The click puts only the last part of the path, city, into the find field, with the scope set
    // to names. The first match lies in the first record, under [0].user.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(city).center());
    QCOMPARE(form_->FindBar1->Field()->text(), QString("city"));
    QCOMPARE(form_->FindBar1->Options().scope, FindScope::Names);
    TTreeView* tree = form_->TreeView1;
    // The tree's current node is polled because the find is not required to finish before the
    // click returns.
    QTRY_COMPARE(tree->currentIndex().data().toString(), QString("city:null"));
    QCOMPARE(tree->currentIndex().parent().data().toString(), QString("[0].user"));
    // Enter on a row does the same; "tags[]" finds the array's elements by their name.
    table->setFocus();
    // Row 6 is tags[]. Its find text drops the brackets, and the match is the first element of the
    // first record's tags.
    table->setCurrentIndex(table->model()->index(6, 0));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(form_->FindBar1->Field()->text(), QString("tags"));
    QTRY_COMPARE(tree->currentIndex().data().toString(), QString("[0].tags[0]:a (string)"));
}

// The records are objects from n:0 to n:299999 plus a final n:0, which is 300001 in all. That is
// enough for the run to still be going when Escape arrives right after the shortcut.
void SummaryTest::escapeStopsARun() {
    std::u16string text = u"[";
    constexpr int kMany = 300'000;
    for (int i = 0; i < kMany; ++i) {
        text += u"{\"n\":" + QString::number(i).toStdU16String() + u"},";
    }
    text += u"{\"n\":0}]";
    load(text);
    const QString loaded = form_->StatusStrip1->FullText();
    // Id 0 is the first node in document order, the same node select("JSON") reaches for the other
    // documents.
    form_->TreeView1->SelectNode(0);
    QTest::keySequence(form_.get(), kSummarise);
    QVERIFY(panel()->Running());
    QVERIFY2(form_->StatusStrip1->FullText().startsWith("Summarising records: "),
             qPrintable(form_->StatusStrip1->FullText()));
    // Escape goes to the window, not to the panel, so stopping does not depend on which widget has
    // the focus.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->Running(), 60000);
    const QString title = panel()->Title()->text();
    // A stopped run keeps its partial table visible, titled with the number of records read. The
    // status strip returns to the load's text.
    QVERIFY2(title.startsWith("Stopped: ") && title.endsWith(" records, 1 member path read"),
             qPrintable(title));
    QVERIFY(panel()->Model().Records() < kMany);
    QCOMPARE(panel()->Model().rowCount(), 1);
    QVERIFY(panel()->isVisible());
    QCOMPARE(form_->StatusStrip1->FullText(), loaded);
}

// The panel is closed twice, first by Escape from its table and then by its button, with a fresh
// summary opened in between.
void SummaryTest::closesByEscapeAndByItsButton() {
    load(kRecords);
    select("JSON");
    summarise();
    // The tree's height is recorded while the panel is open, so the views can be shown to take the
    // room back once it closes.
    const int treeHeight = form_->TreeView1->height();
    panel()->Table()->setFocus();
    QTest::keyClick(panel()->Table(), Qt::Key_Escape);
    QVERIFY(!panel()->isVisible());
    // The views take the room back, and the tree the focus.
    QVERIFY(form_->TreeView1->height() > treeHeight);
    QVERIFY(form_->TreeView1->hasFocus());
    summarise();
    QTest::mouseClick(panel()->CloseButton(), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
}

// Loading kFeatures empties the 8 rows summarised from kRecords and leaves the command disabled,
// so a summary from an earlier document is not kept.
void SummaryTest::aNewDocumentDropsTheSummary() {
    load(kRecords);
    select("JSON");
    summarise();
    QCOMPARE(panel()->Model().rowCount(), 8);
    load(kFeatures);
    QCOMPARE(panel()->Model().rowCount(), 0);
    QVERIFY(!form_->SummariseAction->isEnabled());
}

void SummaryTest::everyPartHasAName() {
    load(kRecords);
    select("JSON");
    summarise();
    // Only the panel's direct children are checked, and a failure names the class of the child
    // that has no accessible name.
    for (QWidget* part : panel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY2(!part->accessibleName().isEmpty(), part->metaObject()->className());
    }
    QCOMPARE(panel()->accessibleName(), QString("Summary of records"));
    QCOMPARE(panel()->Table()->accessibleName(), QString("Members of the records"));
    QCOMPARE(panel()->CloseButton()->accessibleName(), QString("Close the summary"));
}

QTEST_MAIN(SummaryTest)
#include "tst_summary.moc"
