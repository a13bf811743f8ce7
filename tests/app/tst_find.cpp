// Finding in the window: Ctrl+F, typing, next and previous with wrapping, the count, no
// match, Escape, searching while a document loads and while a new load clears the tree,
// search texts no one would type, the find options with their keys and settings, invalid
// patterns, and the match shown in the tree while the field has the focus.
#include <QApplication>
#include <QClipboard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/Unit1.h"
#include "app/window_settings.h"
#include "tests/support/test_documents.h"

using namespace tarvo;

namespace {

// Node ids: 0 JSON, 1 name:Ann, 2 city:Oslo, 3 friends[0], 4 name:Bob, 5 city:Kraków,
// 6 friends[1], 7 name:Cid, 8 city:Oslo, 9 note:OSLO!
constexpr char16_t kFriends[] =
    uR"({"name":"Ann","city":"Oslo","friends":[{"name":"Bob","city":"Kraków"},)"
    uR"({"name":"Cid","city":"Oslo"}],"note":"OSLO!"})";

}  // namespace

class FindTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ctrlFOpensTheField();
    void typingSelectsTheFirstMatchAndMarksItsLine();
    void nextAndPreviousWrap();
    void searchStartsAtTheSelectedNode();
    void noMatchWarnsAndKeepsTheSelection();
    void escapeEndsTheSearchOnTheTree();
    void eachKeystrokeReplacesTheSearch();
    void findsDuringALoadAndInNodesStillToCome();
    void aNewLoadDuringASearch();
    void unusualSearchTexts_data();
    void unusualSearchTexts();
    void ctrlVInTheFieldPastesTheText();
    void movingOnClosesWhatOnlyTheSearchOpened();
    void aNewDocumentEmptiesTheField();
    void optionKeys_data();
    void optionKeys();
    void optionsChangeWhatIsFound_data();
    void optionsChangeWhatIsFound();
    void anInvalidPatternSaysWhyAndSearchesNothing();
    void optionsComeBackNextRun();
    void theMatchShowsInTheTreeWhileTheFieldHasTheFocus();

private:
    void load(std::u16string_view text);
    void type(const QString& text);
    NodeStore::Id selected() const;
    QString count() const { return form_->FindBar1->CountText(); }

    std::unique_ptr<TForm1> form_;
};

void FindTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->resize(900, 500);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FindTest::cleanup() {
    form_.reset();
}

void FindTest::load(std::u16string_view text) {
    form_->loadJson(std::u16string(text));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void FindTest::type(const QString& text) {
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form_->FindBar1->Field(), text);
}

NodeStore::Id FindTest::selected() const {
    return form_->TreeView1->Model().idOf(form_->TreeView1->currentIndex());
}

void FindTest::ctrlFOpensTheField() {
    form_->FindBar1->Field()->setText("old");
    QVERIFY(form_->TreeView1->hasFocus());
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form_->FindBar1->Field()->hasFocus());
    QCOMPARE(form_->FindBar1->Field()->selectedText(), QString("old"));
    // Tab goes on from the tree to the listing.
    form_->TreeView1->setFocus();
    QTest::keyClick(form_->TreeView1, Qt::Key_Tab);
    QVERIFY(form_->Memo1->hasFocus());
}

void FindTest::typingSelectsTheFirstMatchAndMarksItsLine() {
    load(kFriends);
    type("oslo");
    QTRY_COMPARE(selected(), NodeStore::Id{2});
    QTRY_COMPARE(count(), QString("1 of 3"));
    QVERIFY(!form_->FindBar1->NothingFound());
    // The listing's line 1, "city = Oslo (string)", is selected whole.
    QCOMPARE(form_->Memo1->caret(), (MemoPos{1, 0}));
    QCOMPARE(form_->Memo1->anchor(), (MemoPos{1, 20}));
    QVERIFY(form_->FindBar1->Field()->hasFocus());
}

void FindTest::nextAndPreviousWrap() {
    load(kFriends);
    type("OSLO");
    QTRY_COMPARE(selected(), NodeStore::Id{2});
    QWidget* field = form_->FindBar1->Field();
    struct Step {
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        NodeStore::Id node;
        const char* count;
    };
    const Step steps[] = {
        {field, Qt::Key_Return, Qt::NoModifier, 8, "2 of 3"},
        {field, Qt::Key_Enter, Qt::NoModifier, 9, "3 of 3"},
        {field, Qt::Key_Return, Qt::NoModifier, 2, "1 of 3"},     // wraps to the first
        {field, Qt::Key_Return, Qt::ShiftModifier, 9, "3 of 3"},  // and back to the last
        {field, Qt::Key_Return, Qt::ShiftModifier, 8, "2 of 3"},
        {form_.get(), Qt::Key_F3, Qt::NoModifier, 9, "3 of 3"},
        {form_.get(), Qt::Key_F3, Qt::NoModifier, 2, "1 of 3"},
        {form_.get(), Qt::Key_F3, Qt::ShiftModifier, 9, "3 of 3"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(step.target, step.key, step.modifiers);
        QTRY_COMPARE(selected(), step.node);
        QTRY_COMPARE(count(), QString(step.count));
    }
    // The match's parent was expanded to show it; the one only an earlier match needed was
    // closed again.
    QVERIFY(form_->TreeView1->isExpanded(form_->TreeView1->Model().indexOf(0)));
    QVERIFY(!form_->TreeView1->isExpanded(form_->TreeView1->Model().indexOf(6)));
    QCOMPARE(form_->Memo1->caret().line, 8);  // "note = OSLO! (string)"
}

void FindTest::searchStartsAtTheSelectedNode() {
    load(kFriends);
    TreeModel& model = form_->TreeView1->Model();
    form_->TreeView1->setCurrentIndex(model.indexOf(5));
    type("oslo");
    QTRY_COMPARE(selected(), NodeStore::Id{8});
    QTRY_COMPARE(count(), QString("2 of 3"));
    // The user moves on in the tree; the next match is the one after the selection.
    form_->TreeView1->setCurrentIndex(model.indexOf(1));
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    QTRY_COMPARE(selected(), NodeStore::Id{2});
}

void FindTest::noMatchWarnsAndKeepsTheSelection() {
    load(kFriends);
    type("krak");
    QTRY_COMPARE(selected(), NodeStore::Id{5});
    const QColor normal = form_->FindBar1->Field()->palette().color(QPalette::Base);
    type("zzz");
    QTRY_VERIFY(form_->FindBar1->NothingFound());
    QCOMPARE(count(), QString("0 of 0"));
    QVERIFY(form_->FindBar1->Field()->palette().color(QPalette::Base) != normal);
    QCOMPARE(selected(), NodeStore::Id{5});
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(selected(), NodeStore::Id{5});
    // Found again, the warning goes.
    form_->FindBar1->Field()->clear();
    type("cid");
    QTRY_COMPARE(selected(), NodeStore::Id{7});
    QVERIFY(!form_->FindBar1->NothingFound());
    QCOMPARE(form_->FindBar1->Field()->palette().color(QPalette::Base), normal);
}

void FindTest::escapeEndsTheSearchOnTheTree() {
    load(kFriends);
    type("bob");
    QTRY_COMPARE(selected(), NodeStore::Id{4});
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Escape);
    QVERIFY(form_->TreeView1->hasFocus());
    QCOMPARE(selected(), NodeStore::Id{4});
    QCOMPARE(count(), QString());
    QCOMPARE(form_->FindBar1->Field()->text(), QString("bob"));
    // F3 takes the search up again from the selection.
    QTest::keyClick(form_.get(), Qt::Key_F3);
    QTRY_COMPARE(count(), QString("1 of 1"));
    QCOMPARE(selected(), NodeStore::Id{4});
}

void FindTest::eachKeystrokeReplacesTheSearch() {
    load(testing::arrayOf(100000, testing::kWideRecord));
    // Every keystroke starts a search over 600,000 nodes; only the last one's shows.
    type("tags[2]:nullx");
    QTRY_VERIFY(form_->FindBar1->NothingFound());
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Backspace);
    QTRY_COMPARE(selected(), NodeStore::Id{5});
    QTRY_COMPARE_WITH_TIMEOUT(count(), QString("1 of 100000"), 30000);
}

void FindTest::findsDuringALoadAndInNodesStillToCome() {
    std::u16string text = testing::arrayOf(300000);
    text.replace(text.size() - 3, 3, u"{\"late\":\"yes\"}]");
    form_->loadJson(text);
    QVERIFY(form_->Walking());
    type("name:N");
    QTRY_COMPARE(selected(), NodeStore::Id{2});
    QTRY_VERIFY(form_->Walking() ? count().startsWith("1 of ") : true);
    form_->FindBar1->Field()->clear();
    type("late:yes");
    // Not there yet; found once the walk has built it.
    QTRY_COMPARE_WITH_TIMEOUT(selected(), NodeStore::Id{900001}, 60000);
    QTRY_COMPARE(count(), QString("1 of 1"));
    QVERIFY(!form_->FindBar1->NothingFound());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void FindTest::aNewLoadDuringASearch() {
    load(testing::arrayOf(300000, testing::kWideRecord));
    type("a text that is nowhere");
    // The search runs over 1.8 million nodes while a load clears them.
    form_->loadJson(std::u16string(kFriends));
    QCOMPARE(count(), QString());
    QVERIFY(!form_->FindBar1->NothingFound());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Backspace);
    form_->FindBar1->Field()->setText("ann");
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    QTRY_COMPARE(selected(), NodeStore::Id{1});
}

void FindTest::unusualSearchTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("a megabyte") << QString(1 << 20, u'o') << false;
    QTest::newRow("NUL") << QString(QChar(0)) << false;
    QTest::newRow("unpaired surrogates") << QString(QChar(0xD800)) + QChar(0xDFFF) << false;
    QTest::newRow("only spaces") << QString("   ") << false;
    QTest::newRow("one space") << QString(" ") << true;
}

// Whatever the text, the search answers and the window goes on working.
void FindTest::unusualSearchTexts() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    load(kFriends);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    form_->FindBar1->Field()->insert(text);
    QTRY_VERIFY_WITH_TIMEOUT(form_->FindBar1->NothingFound() || selected() != NodeStore::kNone,
                             30000);
    QCOMPARE(!form_->FindBar1->NothingFound(), found);
    form_->FindBar1->Field()->clear();
    type("cid");
    QTRY_COMPARE(selected(), NodeStore::Id{7});
}

void FindTest::ctrlVInTheFieldPastesTheText() {
    load(kFriends);
    QGuiApplication::clipboard()->setText("[1,2,3]");
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form_->FindBar1->Field()->text(), QString("[1,2,3]"));
    QTest::qWait(50);
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->TreeView1->Items().Count(), std::size_t{10});
}

// Each match opens its parents; moving on to another match closes those that only the
// search opened and the new match does not need. Nodes the user opened stay open, and so
// does what a search ended with Escape left open.
void FindTest::movingOnClosesWhatOnlyTheSearchOpened() {
    // Node ids: 0 JSON, 1 a, 2 x:pqr, 3 b, 4 y:pqs, 5 c, 6 z:pq, 7 d, 8 w:p
    load(uR"({"a":{"x":"pqr"},"b":{"y":"pqs"},"c":{"z":"pq"},"d":{"w":"p"}})");
    TTreeView* tree = form_->TreeView1;
    const TreeModel& model = tree->Model();
    auto open = [&](NodeStore::Id id) { return tree->isExpanded(model.indexOf(id)); };
    auto openNodes = [&] {
        QList<NodeStore::Id> nodes;
        for (NodeStore::Id id = 0; id < model.store().size(); ++id) {
            if (open(id)) {
                nodes << id;
            }
        }
        return nodes;
    };
    tree->expand(model.indexOf(0));
    tree->expand(model.indexOf(7));

    type("p");
    QTRY_COMPARE(selected(), NodeStore::Id{2});
    QCOMPARE(openNodes(), (QList<NodeStore::Id>{0, 1, 7}));
    QTest::keyClicks(form_->FindBar1->Field(), "qs");
    QTRY_COMPARE(selected(), NodeStore::Id{4});
    QCOMPARE(openNodes(), (QList<NodeStore::Id>{0, 3, 7}));
    // A shorter text still matching the selected node keeps everything as it is.
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Backspace);
    QTRY_COMPARE(count(), QString("2 of 3"));
    QCOMPARE(selected(), NodeStore::Id{4});
    QCOMPARE(openNodes(), (QList<NodeStore::Id>{0, 3, 7}));
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    QTRY_COMPARE(selected(), NodeStore::Id{6});
    QCOMPARE(openNodes(), (QList<NodeStore::Id>{0, 5, 7}));

    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Escape);
    form_->FindBar1->Field()->clear();
    type("w:");
    QTRY_COMPARE(selected(), NodeStore::Id{8});
    QCOMPARE(openNodes(), (QList<NodeStore::Id>{0, 5, 7}));
    // Wrapping round to the first match opens its parent again.
    form_->FindBar1->Field()->clear();
    type("pqr");
    QTRY_COMPARE(selected(), NodeStore::Id{2});
    QCOMPARE(openNodes(), (QList<NodeStore::Id>{0, 1, 5, 7}));
}

// A search belongs to the document it ran over: a new one starts with an empty field.
void FindTest::aNewDocumentEmptiesTheField() {
    load(kFriends);
    type("oslo");
    QTRY_COMPARE(count(), QString("1 of 3"));
    load(uR"({"city":"Oslo"})");
    QCOMPARE(form_->FindBar1->Field()->text(), QString());
    QCOMPARE(count(), QString());
    QVERIFY(!form_->TreeView1->currentIndex().isValid());
    // An empty paste clears the document, and the field with it.
    type("x");
    QTRY_VERIFY(form_->FindBar1->NothingFound());
    form_->loadJson({});
    QCOMPARE(form_->FindBar1->Field()->text(), QString());
    QVERIFY(!form_->FindBar1->NothingFound());
}

Q_DECLARE_METATYPE(FindOptions)

void FindTest::optionKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<FindOptions>("options");
    QTest::newRow("match case") << "Alt+C" << FindOptions{FindScope::Both, true};
    QTest::newRow("whole word") << "Alt+W" << FindOptions{FindScope::Both, false, true};
    QTest::newRow("regular expression")
        << "Alt+R" << FindOptions{FindScope::Both, false, false, true};
    QTest::newRow("names") << "Alt+N" << FindOptions{FindScope::Names};
    QTest::newRow("values") << "Alt+N, Alt+N" << FindOptions{FindScope::Values};
    QTest::newRow("round to both") << "Alt+N, Alt+N, Alt+N" << FindOptions{};
    QTest::newRow("on and off") << "Alt+C, Alt+W, Alt+C"
                                << FindOptions{FindScope::Both, false, true};
}

// The keys work wherever the focus is, and leave it where it was.
void FindTest::optionKeys() {
    QFETCH(QString, keys);
    QFETCH(FindOptions, options);
    for (QWidget* focus : {static_cast<QWidget*>(form_->FindBar1->Field()),
                           static_cast<QWidget*>(form_->TreeView1)}) {
        form_->FindBar1->SetOptions({});
        focus->setFocus();
        QTest::keySequence(form_.get(), QKeySequence(keys));
        QVERIFY(form_->FindBar1->Options() == options);
        QVERIFY(focus->hasFocus());
    }
    QCOMPARE(form_->FindBar1->MatchCaseButton()->isChecked(), options.matchCase);
    QCOMPARE(form_->FindBar1->ScopeBox()->currentIndex(), static_cast<int>(options.scope));
}

void FindTest::optionsChangeWhatIsFound_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<NodeStore::Id>("first");
    QTest::addColumn<QString>("count");
    QTest::newRow("match case") << "Oslo"
                                << "Alt+C" << NodeStore::Id{2} << "1 of 2";
    QTest::newRow("names") << "city"
                           << "Alt+N" << NodeStore::Id{2} << "1 of 3";
    QTest::newRow("values") << "city"
                            << "Alt+N, Alt+N" << NodeStore::kNone << "0 of 0";
    // An object's name is the last step of its path; its caption is the whole path.
    QTest::newRow("object names") << "friends[1]"
                                  << "Alt+N" << NodeStore::Id{6} << "1 of 1";
    QTest::newRow("whole word") << "osl"
                                << "Alt+W" << NodeStore::kNone << "0 of 0";
    QTest::newRow("regular expression") << "^os.o$"
                                        << "Alt+N, Alt+N, Alt+R" << NodeStore::Id{2} << "1 of 2";
    QTest::newRow("captions by expression") << "^[nc].*:o"
                                            << "Alt+R" << NodeStore::Id{2} << "1 of 3";
}

// A change of option searches the shown search's text again.
void FindTest::optionsChangeWhatIsFound() {
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(NodeStore::Id, first);
    QFETCH(QString, count);
    load(kFriends);
    type(text);
    QTRY_VERIFY(form_->FindBar1->CountDone());
    QTest::keySequence(form_.get(), QKeySequence(keys));
    if (first == NodeStore::kNone) {
        QTRY_VERIFY(form_->FindBar1->NothingFound());
    } else {
        QTRY_COMPARE(selected(), first);
    }
    QTRY_COMPARE(this->count(), count);
}

void FindTest::anInvalidPatternSaysWhyAndSearchesNothing() {
    load(kFriends);
    type("bob");
    QTRY_COMPARE(selected(), NodeStore::Id{4});
    const QColor normal = form_->FindBar1->Field()->palette().color(QPalette::Base);
    QTest::keyClick(form_.get(), Qt::Key_R, Qt::AltModifier);
    QTest::keyClicks(form_->FindBar1->Field(), "|(c");
    const QString why = "Invalid regular expression at offset 6: missing closing parenthesis";
    QCOMPARE(form_->FindBar1->PatternError(), why);
    QCOMPARE(form_->FindBar1->Field()->toolTip(), why);
    QCOMPARE(count(), QString("Invalid pattern"));
    QVERIFY(form_->FindBar1->Field()->palette().color(QPalette::Base) != normal);
    QVERIFY(!form_->FindBar1->NothingFound());
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(selected(), NodeStore::Id{4});
    QCOMPARE(count(), QString("Invalid pattern"));
    // Mended, the pattern is searched for: "bob|(cid)" from the selected node on.
    QTest::keyClicks(form_->FindBar1->Field(), "id)");
    QTRY_COMPARE(count(), QString("1 of 2"));
    QCOMPARE(selected(), NodeStore::Id{4});
    QCOMPARE(form_->FindBar1->PatternError(), QString());
    QCOMPARE(form_->FindBar1->Field()->palette().color(QPalette::Base), normal);
    // Taken literally again, the same text is found nowhere.
    QTest::keyClick(form_.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(form_->FindBar1->NothingFound());
}

void FindTest::optionsComeBackNextRun() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("tarvo.conf"), QSettings::IniFormat);
    const FindOptions chosen{FindScope::Values, true, false, true};
    form_->FindBar1->SetOptions(chosen);
    saveWindowSettings(*form_, settings);
    QCOMPARE(settings.value("find/scope").toString(), QString("values"));
    QCOMPARE(settings.value("find/matchCase").toBool(), true);
    QCOMPARE(settings.value("find/wholeWord").toBool(), false);
    QCOMPARE(settings.value("find/regex").toBool(), true);
    form_.reset();

    TForm1 next;
    restoreWindowSettings(next, settings);
    QVERIFY(next.FindBar1->Options() == chosen);
    QVERIFY(next.FindBar1->RegexButton()->isChecked());

    // Without settings, or with a scope no version wrote, the defaults.
    QSettings empty(dir.filePath("empty.conf"), QSettings::IniFormat);
    empty.setValue("find/scope", "everything");
    TForm1 first;
    restoreWindowSettings(first, empty);
    QVERIFY(first.FindBar1->Options() == FindOptions{});
}

// The tree hides its selection while another control has the focus, but shows the match
// while the find field has it.
void FindTest::theMatchShowsInTheTreeWhileTheFieldHasTheFocus() {
    load(kFriends);
    type("krak");
    QTRY_COMPARE(selected(), NodeStore::Id{5});
    TTreeView* tree = form_->TreeView1;
    const QRect row = tree->visualRect(tree->currentIndex());
    // A point of the row's background, clear of its icon and caption.
    const QPoint point(row.right() - 2, row.center().y());
    auto shown = [&] { return tree->viewport()->grab().toImage().pixelColor(point); };
    const QColor highlight = tree->palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor base = tree->palette().color(QPalette::Inactive, QPalette::Base);
    QVERIFY(highlight != base);
    QVERIFY(form_->FindBar1->Field()->hasFocus());
    QCOMPARE(shown(), highlight);
    form_->Memo1->setFocus();
    QCOMPARE(shown(), tree->palette().color(QPalette::Inactive, QPalette::Base));
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(shown(), highlight);
}

QTEST_MAIN(FindTest)
#include "tst_find.moc"
