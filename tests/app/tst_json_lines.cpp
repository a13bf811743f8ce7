// JSON Lines in the window: a file named as records reads one value a line, failed lines
// are counted and can be stepped through, and a document with another value on a later
// line offers to be read again as records.
#include <QTemporaryDir>
#include <QTest>

#include "app/Unit1.h"
#include "tests/app/form_probes.h"

using namespace tarvo;
using namespace tarvo::testing;

// Qt Test fixture driving one TForm1 window; each slot gets a fresh window from init and loses it
// in cleanup, while dir_ is one temporary directory shared by every slot for the life of the test
// object.
class JsonLinesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordsFileListsAsARootArray();
    void failedLinesAreCountedAndSelected();
    void laterLineValueOffersRecords_data();
    void laterLineValueOffersRecords();
    void followedFileShowsAppendedLines();
    void followedFileThatShrinksChangesNothing();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    void waitForWalk();
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString selectedCaption() const;

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

// The test waits until the window is active so that later key clicks sent to its window handle
// reach it.
void JsonLinesTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void JsonLinesTest::cleanup() {
    form_.reset();
}

QString JsonLinesTest::writeFile(const QString& name, const QByteArray& bytes) {
    return writeFileIn(dir_, name, bytes);
}

// Reading runs while Walking() is true; this polls for up to 60 seconds before the assertions read
// the listing or status.
void JsonLinesTest::waitForWalk() {
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

// The key goes to the window handle, not to a chosen widget, so window shortcuts such as F8,
// Ctrl+J and Ctrl+T are what is exercised.
void JsonLinesTest::press(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(form_->windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

QString JsonLinesTest::selectedCaption() const {
    return form_->TreeView1->currentIndex().data().toString();
}

void JsonLinesTest::recordsFileListsAsARootArray() {
    // Byte count traced: 10 bytes for the CRLF line, 1 for the blank line, 2 for "7\n" and 18 for
    // the nested line make the 31 in the status; the blank line yields no record, so three records
    // are listed.
    form_->openNamedFile(writeFile("log.jsonl", "{\"id\":1}\r\n\n7\n{\"user\":{\"id\":3}}\n"));
    waitForWalk();
    QCOMPARE(listing(form_->Memo1),
             QStringList({"[[0]]", "[0].id = 1 (integer)", "[1] = 7 (integer)", "[[2]]",
                          "[[2].user]", "id = 3 (integer)"}));
    QVERIFY2(form_->StatusStrip1->FullText().startsWith("3 records, 31 bytes, "),
             qPrintable(form_->StatusStrip1->FullText()));
    QVERIFY(!form_->StatusStrip1->IsWarning());
    QVERIFY(!form_->LinesButton1->isVisible());
}

void JsonLinesTest::failedLinesAreCountedAndSelected() {
    // Five non-empty lines; the second stops at position 9 where tru meets the brace, nope fails,
    // and "5 6" reads 5 and then fails on the 6, which gives three failed lines.
    form_->openNamedFile(writeFile("log.ndjson", "{\"a\":1}\n{\"b\":tru}\nnope\n{\"c\":3}\n5 6\n"));
    waitForWalk();
    const QString status = form_->StatusStrip1->FullText();
    QVERIFY2(status.endsWith("; 3 lines could not be read; first at line 2, position 9: Error "
                             "parsing boolean value."),
             qPrintable(status));
    // The status still counts all five lines as records, failed ones included.
    QVERIFY(status.startsWith("5 records, "));
    QVERIFY(form_->StatusStrip1->IsLink());
    // F8 selects the first failed record, Ctrl+F8 the next ones: a line that built nothing
    // selects the record after it.
    press(Qt::Key_F8);
    // Tree model ids are compared here rather than captions, since the first failed record's
    // caption is not fixed by this test.
    QCOMPARE(form_->TreeView1->Model().idOf(form_->TreeView1->currentIndex()), 2u);
    press(Qt::Key_F8, Qt::ControlModifier);
    QCOMPARE(selectedCaption(), QStringLiteral("JSON"));
    QCOMPARE(form_->TreeView1->Model().idOf(form_->TreeView1->currentIndex()), 3u);
    press(Qt::Key_F8, Qt::ControlModifier);
    QCOMPARE(selectedCaption(), QStringLiteral("[4]:5 (integer)"));
}

void JsonLinesTest::laterLineValueOffersRecords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("offered");
    // Only a second value that starts on a later line makes the offer; two values on one line or a
    // single value do not.
    QTest::newRow("a value on the next line") << QByteArray("{\"a\":1}\n{\"a\":2}\n") << true;
    QTest::newRow("on the same line") << QByteArray("{\"a\":1} {\"a\":2}") << false;
    QTest::newRow("one document") << QByteArray("{\"a\":1}\n") << false;
}

// A file not named as records, or a paste, reads as one document; the offer reads the same
// text again as records, by a click or Ctrl+J.
void JsonLinesTest::laterLineValueOffersRecords() {
    QFETCH(QByteArray, text);
    QFETCH(bool, offered);
    form_->openNamedFile(writeFile("log.json", text));
    waitForWalk();
    QCOMPARE(form_->LinesButton1->isVisible(), offered);
    // The accessible name is checked even when the button is hidden.
    QCOMPARE(form_->LinesButton1->accessibleName(), QStringLiteral("Read as JSON Lines"));
    if (!offered) {
        return;
    }
    press(Qt::Key_J, Qt::ControlModifier);
    waitForWalk();
    QCOMPARE(listing(form_->Memo1),
             QStringList({"[[0]]", "[0].a = 1 (integer)", "[[1]]", "[1].a = 2 (integer)"}));
    QVERIFY(!form_->LinesButton1->isVisible());
    QVERIFY(form_->StatusStrip1->FullText().startsWith("2 records, "));

    // The same bytes loaded as a paste read as one document again, so the offer reappears and the
    // button click path can be tested.
    form_->loadJson(QString::fromUtf8(text).toStdU16String());
    waitForWalk();
    QVERIFY(form_->LinesButton1->isVisible());
    form_->LinesButton1->click();
    waitForWalk();
    QCOMPARE(listing(form_->Memo1).size(), 4);
    QVERIFY(form_->StatusStrip1->FullText().startsWith("2 records, "));
}

// Lines appended to a followed file come as new records, the selection staying; a last line
// without its LF waits for it.
void JsonLinesTest::followedFileShowsAppendedLines() {
    const QString path = writeFile("app.jsonl", "{\"n\":1}\n");
    form_->openNamedFile(path);
    waitForWalk();
    QVERIFY(!form_->FollowAction->isChecked());
    QVERIFY(form_->FollowAction->isEnabled());
    QCOMPARE(form_->FollowButton1->accessibleName(), QStringLiteral("Follow the file"));
    press(Qt::Key_T, Qt::ControlModifier);
    QVERIFY(form_->FollowAction->isChecked());
    // Row 0 is selected before appending, and later the test checks that it is still selected.
    form_->TreeView1->setCurrentIndex(form_->TreeView1->model()->index(0, 0));

    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // Two complete lines are appended plus a partial one without its LF, so only records [1] and
    // [2] are expected at first.
    file.write("{\"n\":2}\n7\n{\"n\":");
    file.flush();
    QTRY_COMPARE_WITH_TIMEOUT(listing(form_->Memo1),
                              QStringList({"[[0]]", "[0].n = 1 (integer)", "[[1]]",
                                           "[1].n = 2 (integer)", "[2] = 7 (integer)"}),
                              5000);
    file.write("3}\n");
    file.flush();
    // Finishing the partial line adds "[[3]]" and "[3].n = 3 (integer)", taking the listing from
    // five to seven entries.
    QTRY_COMPARE_WITH_TIMEOUT(listing(form_->Memo1).size(), 7, 5000);
    QCOMPARE(listing(form_->Memo1).last(), QStringLiteral("[3].n = 3 (integer)"));
    QCOMPARE(form_->TreeView1->Model().idOf(form_->TreeView1->currentIndex()), 0u);
    QTRY_VERIFY(!form_->Walking());
    // 26 bytes traced: 8 for each of the three object lines and 2 for "7\n".
    QVERIFY(form_->StatusStrip1->FullText().startsWith("4 records, 26 bytes, "));
    QVERIFY(form_->FollowAction->isChecked());
}

void JsonLinesTest::followedFileThatShrinksChangesNothing() {
    const QString path = writeFile("app.jsonl", "1\n2\n3\n");
    form_->openNamedFile(path);
    waitForWalk();
    form_->FollowAction->setChecked(true);
    // Six bytes cut to two, so the file is now shorter than what was read.
    QVERIFY(QFile::resize(path, 2));
    // Shrinking turns following off rather than rereading, and the three listed records stay.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->FollowAction->isChecked(), 5000);
    QCOMPARE(form_->StatusStrip1->FullText(),
             QStringLiteral("The file shrank since it was read: what is shown stays. Reload (F5) "
                            "reads it again."));
    QCOMPARE(listing(form_->Memo1).size(), 3);
}

QTEST_MAIN(JsonLinesTest)
#include "tst_json_lines.moc"
