// "Show only matches": the tree and the listing keep the matches with their ancestors and the
// status counts them; a change of text or options filters again, an empty text shows
// everything; off restores the full views with the selection kept; the filter grows while a
// document loads, Escape stops it, a new document ends it, the path bar goes only where the
// views show, and the toggle is kept in the settings.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/Unit1.h"
#include "app/window_settings.h"
#include "tests/app/form_probes.h"
#include "tests/support/test_documents.h"

using namespace tarvo;

namespace {

// Node ids: 0 JSON, 1 name:Ann, 2 city:Oslo, 3 friends[0], 4 name:Bob, 5 city:Kraków,
// 6 friends[1], 7 name:Cid, 8 city:Oslo, 9 note:OSLO!
constexpr char16_t kFriends[] =
    uR"({"name":"Ann","city":"Oslo","friends":[{"name":"Bob","city":"Kraków"},)"
    uR"({"name":"Cid","city":"Oslo"}],"note":"OSLO!"})";

}  // namespace

class ShowOnlyMatchesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keepsTheMatchesWithTheirAncestors_data();
    void keepsTheMatchesWithTheirAncestors();
    void offRestoresEverythingWithTheSelectionKept();
    void aNewTextOrOptionFiltersAgain();
    void growsWhileADocumentLoads();
    void escapeStopsTheFilter();
    void aNewDocumentEndsTheFilter();
    void thePathBarGoesOnlyWhereTheViewsShow();
    void theToggleComesBackNextRun();

private:
    void load(std::u16string_view text);
    void type(const QString& text);
    NodeStore::Id selected() const;
    QString tree() const { return testing::treeOutline(form_->TreeView1->Model()); }
    QStringList listing() const { return testing::listing(form_->Memo1); }
    QString status() const { return form_->StatusStrip1->FullText(); }
    bool filtered() const { return form_->TreeView1->Model().shownOnly() != nullptr; }

    std::unique_ptr<TForm1> form_;
};

void ShowOnlyMatchesTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->resize(900, 500);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void ShowOnlyMatchesTest::cleanup() {
    form_.reset();
}

void ShowOnlyMatchesTest::load(std::u16string_view text) {
    form_->loadJson(std::u16string(text));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void ShowOnlyMatchesTest::type(const QString& text) {
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form_->FindBar1->Field(), text);
}

NodeStore::Id ShowOnlyMatchesTest::selected() const {
    return form_->TreeView1->Model().idOf(form_->TreeView1->currentIndex());
}

void ShowOnlyMatchesTest::keepsTheMatchesWithTheirAncestors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QString>("status");
    QTest::newRow("values deep inside and at the top")
        << "oslo"
        << "0 JSON\n  1 city:Oslo (string)\n  0 friends[1]\n    1 city:Oslo (string)\n"
           "  1 note:OSLO! (string)\n"
        << QStringList{"city = Oslo (string)", "[friends[1]]", "city = Oslo (string)",
                       "note = OSLO! (string)"}
        << "3 of 10 nodes match";
    // Only the object matches, not what it holds.
    QTest::newRow("an object") << "friends[0]"
                               << "0 JSON\n  0 friends[0]\n"
                               << QStringList{"[friends[0]]"} << "1 of 10 nodes matches";
    QTest::newRow("the root alone") << "JSON"
                                    << "0 JSON\n"
                                    << QStringList{} << "1 of 10 nodes matches";
    QTest::newRow("nothing") << "zzz"
                             << "" << QStringList{} << "0 of 10 nodes match";
}

void ShowOnlyMatchesTest::keepsTheMatchesWithTheirAncestors() {
    QFETCH(QString, text);
    QFETCH(QString, tree);
    QFETCH(QStringList, listing);
    QFETCH(QString, status);
    load(kFriends);
    type(text);
    QToolButton* toggle = form_->FindBar1->ShowOnlyMatchesButton();
    QCOMPARE(toggle->accessibleName(), QString("Show only matches"));
    QVERIFY(!toggle->isChecked());
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(toggle->isChecked());
    QVERIFY(form_->FindBar1->Field()->hasFocus());
    QTRY_COMPARE(this->tree(), tree);
    QCOMPARE(this->listing(), listing);
    QCOMPARE(this->status(), status);
    // The kept objects are open, so that every match shows.
    const TreeModel& model = form_->TreeView1->Model();
    for (NodeStore::Id id = 0; id < model.store().size(); ++id) {
        const QModelIndex index = model.indexOf(id);
        QCOMPARE(index.isValid(), tree.contains(form_->TreeView1->Items().Item(id).Text()));
        QVERIFY(!index.parent().isValid() || form_->TreeView1->isExpanded(index.parent()));
    }
}

void ShowOnlyMatchesTest::offRestoresEverythingWithTheSelectionKept() {
    load(kFriends);
    const QString wholeTree = tree();
    const QStringList wholeListing = listing();
    const QString loaded = status();
    type("oslo");
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(filtered());
    QTRY_COMPARE(selected(), NodeStore::Id{2});
    // The next match, in the filtered views; the listing follows the tree.
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    QTRY_COMPARE(selected(), NodeStore::Id{8});
    QCOMPARE(form_->Memo1->caret().line, 2);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(!filtered());
    QCOMPARE(tree(), wholeTree);
    QCOMPARE(listing(), wholeListing);
    QCOMPARE(status(), loaded);
    QCOMPARE(selected(), NodeStore::Id{8});
    QCOMPARE(form_->Memo1->caret().line, 7);
    QCOMPARE(form_->Memo1->selectedText(), QString("city = Oslo (string)"));
    TTreeView* view = form_->TreeView1;
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

void ShowOnlyMatchesTest::aNewTextOrOptionFiltersAgain() {
    load(kFriends);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    type("cid");
    QTRY_COMPARE(tree(), QString("0 JSON\n  0 friends[1]\n    1 name:Cid (string)\n"));
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Backspace);
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Backspace);
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Backspace);
    // An empty text shows everything, the toggle still on.
    QTRY_VERIFY(!filtered());
    QCOMPARE(listing().size(), 9);
    QVERIFY(form_->FindBar1->ShowOnlyMatchesButton()->isChecked());
    type("oslo");
    QTRY_COMPARE(status(), QString("3 of 10 nodes match"));
    // No name holds it; values do.
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(status(), QString("0 of 10 nodes match"));
    QCOMPARE(tree(), QString());
    QCOMPARE(listing(), QStringList());
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(status(), QString("3 of 10 nodes match"));
    QCOMPARE(listing().size(), 4);
}

// Nodes a load adds are filtered as they come; a match among the last shows with its
// ancestors once the walk has built it.
void ShowOnlyMatchesTest::growsWhileADocumentLoads() {
    std::u16string text = testing::arrayOf(300000);
    text.replace(text.size() - 3, 3, u"{\"late\":\"yes\"}]");
    form_->loadJson(text);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    type("yes");
    // The match is still to come.
    QVERIFY(form_->Walking());
    QVERIFY(form_->TreeView1->Items().Count() < 900002);
    QCOMPARE(status().left(11), QString("Filtering: "));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    // Each record of a root array is a root of its own.
    QTRY_COMPARE(tree(), QString("0 JSON\n  1 [300000].late:yes (string)\n"));
    QCOMPARE(listing(), QStringList({"[[300000]]", "[300000].late = yes (string)"}));
    QCOMPARE(status(), QString("1 of 900,002 nodes matches"));
    QTRY_COMPARE(selected(), NodeStore::Id{900001});
}

// Escape stops the filter at once: what it had not handed over never shows. Searching
// again takes the filter up again.
void ShowOnlyMatchesTest::escapeStopsTheFilter() {
    load(testing::arrayOf(300000));
    const int lines = form_->Memo1->Lines().Count();
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    type("name:");
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Escape);
    QVERIFY(form_->MatchFilter1->Stopped());
    QTest::qWait(300);
    QVERIFY(!filtered());
    QCOMPARE(form_->Memo1->Lines().Count(), lines);
    QVERIFY(status().startsWith("Filter stopped: "));
    QTest::keyClick(form_.get(), Qt::Key_F3);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString("300,000 of 900,001 nodes match"), 30000);
    QVERIFY(filtered());
}

void ShowOnlyMatchesTest::aNewDocumentEndsTheFilter() {
    load(kFriends);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    type("oslo");
    QTRY_VERIFY(filtered());
    load(uR"({"city":"Oslo","n":1})");
    QVERIFY(!filtered());
    QCOMPARE(tree(), QString("0 JSON\n  1 city:Oslo (string)\n  2 n:1 (integer)\n"));
    QCOMPARE(listing().size(), 2);
    QVERIFY(!form_->MatchFilter1->Active());
    QVERIFY(form_->FindBar1->ShowOnlyMatchesButton()->isChecked());
}

void ShowOnlyMatchesTest::thePathBarGoesOnlyWhereTheViewsShow() {
    load(kFriends);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    type("cid");
    QTRY_VERIFY(filtered());
    QLineEdit* path = form_->PathBar1->Field();
    QTest::keyClick(form_.get(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(path, "friends[1].city");
    QTest::keyClick(path, Qt::Key_Return);
    QCOMPARE(selected(), NodeStore::Id{6});
    QCOMPARE(form_->PathBar1->Failure(),
             QString("Not shown: only the matches of the find are shown"));
    path->selectAll();
    QTest::keyClicks(path, "friends[1].name");
    QTest::keyClick(path, Qt::Key_Return);
    QCOMPARE(selected(), NodeStore::Id{7});
    QCOMPARE(form_->PathBar1->Failure(), QString());
}

void ShowOnlyMatchesTest::theToggleComesBackNextRun() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("tarvo.conf"), QSettings::IniFormat);
    form_->FindBar1->SetShowOnlyMatches(true);
    saveWindowSettings(*form_, settings);
    QCOMPARE(settings.value("find/showOnlyMatches").toBool(), true);
    form_.reset();
    TForm1 next;
    restoreWindowSettings(next, settings);
    QVERIFY(next.FindBar1->ShowOnlyMatches());
    QSettings empty(dir.filePath("empty.conf"), QSettings::IniFormat);
    TForm1 first;
    restoreWindowSettings(first, empty);
    QVERIFY(!first.FindBar1->ShowOnlyMatches());
}

QTEST_MAIN(ShowOnlyMatchesTest)
#include "tst_show_only_matches.moc"
