// Reload (F5, or the tree's menu): the file shown is read again and shown anew with the
// node of the same path selected, or the first root when that path is gone; a file that no
// longer reads changes nothing shown; a pasted text has nothing to reload.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/Unit1.h"
#include "tests/app/form_probes.h"
#include "tests/app/modal_boxes.h"
#include "tests/support/gzip_of.h"
#include "tests/support/test_documents.h"

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// kBefore is the document every test opens first: a.b[1].c holds the string "x", and each test
// selects that node (or "d") before it reloads.
constexpr char kBefore[] = R"({"a":{"b":[1,{"c":"x"}]},"d":true})";

// For gzip rows the file's bytes are the gzip encoding of the text; otherwise they are the text as
// it is. One row table can then drive both the plain reader and the gzip reader.
QByteArray compressedIf(bool gzip, const QByteArray& text) {
    if (!gzip) {
        return text;
    }
    const std::string data = gzipOf(text.toStdString());
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

}  // namespace

// init gives each test a new window, and cleanup destroys it. dir_ is made once with the test
// object, so every test writes into the same folder, and a later write of the same name replaces
// the earlier file.
class ReloadTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTheFileAgainWithTheSamePathSelected_data();
    void showsTheFileAgainWithTheSamePathSelected();
    void aFileThatNoLongerReadsChangesNothing_data();
    void aFileThatNoLongerReadsChangesNothing();
    void standardInputIsReadAgainFromWhereItWasKept();
    void aPastedTextHasNothingToReload();
    void theTreesMenuOffersReload();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    void open(const QString& path);
    void select(const QString& path);
    void pressF5();
    void waitForWalk();
    QString selectedPath() const;
    QString selectedCaption() const;

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void ReloadTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->resize(900, 500);
    form_->show();
    // F5 is clicked on the window's handle, so the window must be active before any test presses
    // it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void ReloadTest::cleanup() {
    form_.reset();
}

QString ReloadTest::writeFile(const QString& name, const QByteArray& bytes) {
    return writeFileIn(dir_, name, bytes);
}

void ReloadTest::waitForWalk() {
    // A load walks the document in the background while Walking() is true. The tree, listing and
    // path checks only hold once it ends, so this waits up to 60 seconds for that.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void ReloadTest::open(const QString& path) {
    form_->openNamedFile(path);
    waitForWalk();
}

// As the user does it: the path typed in the path field.
void ReloadTest::select(const QString& path) {
    form_->PathBar1->Field()->setText(path);
    form_->PathBar1->go();
    // An empty Failure means the path bar found and selected the node. Otherwise the comparisons
    // that follow would test a selection that was never made.
    QVERIFY(form_->PathBar1->Failure().isEmpty());
    form_->TreeView1->setFocus();
}

void ReloadTest::pressF5() {
    QTest::keyClick(form_->windowHandle(), Qt::Key_F5);
}

QString ReloadTest::selectedPath() const {
    // The path field follows the tree's current node, so its text is the selected node's path. It
    // is empty for the root object, as the "path gone" row expects.
    return form_->PathBar1->Field()->text();
}

QString ReloadTest::selectedCaption() const {
    return form_->TreeView1->currentIndex().data().toString();
}

void ReloadTest::showsTheFileAgainWithTheSamePathSelected_data() {
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    // The listing's line at the caret, which follows the tree; the root object has none.
    QTest::addColumn<QString>("line");
    // a.b[1].c still exists here, with a new value. New members stand before it ("z" at the top,
    // "y" inside the object), so the node is found again by its path and not by its place.
    const QByteArray moved = R"({"z":0,"a":{"b":[2,{"y":1,"c":"new"}]}})";
    QTest::newRow("path still there") << false << moved << "a.b[1].c"
                                      << "c:new (string)"
                                      << "c = new (string)";
    QTest::newRow("gzip file") << true << moved << "a.b[1].c"
                               << "c:new (string)"
                               << "c = new (string)";
    // The first root, the document's object, whose path is empty.
    QTest::newRow("path gone") << false << QByteArray(R"({"a":{"b":[2]}})") << ""
                               << "JSON" << QString();
    // The root is now an array, so a.b[1].c is gone. The first root is its element [0], whose
    // value is 3.
    QTest::newRow("now a root array") << false << QByteArray("[3,4]") << "[0]"
                                      << "[0]:3 (integer)"
                                      << "[0] = 3 (integer)";
}

void ReloadTest::showsTheFileAgainWithTheSamePathSelected() {
    QFETCH(bool, gzip);
    QFETCH(QByteArray, after);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QFETCH(QString, line);
    const QString name = gzip ? QStringLiteral("doc.json.gz") : QStringLiteral("doc.json");
    open(writeFile(name, compressedIf(gzip, kBefore)));
    select(QStringLiteral("a.b[1].c"));
    QCOMPARE(selectedCaption(), QString("c:x (string)"));

    // The same name is written again before F5, so the new content can only show if Reload reads
    // the file from disk again.
    writeFile(name, compressedIf(gzip, after));
    pressF5();
    waitForWalk();
    QCOMPARE(selectedPath(), path);
    QCOMPARE(selectedCaption(), caption);
    if (!line.isEmpty()) {
        QCOMPARE(form_->Memo1->Lines().Strings(form_->Memo1->caret().line), line);
    }
    QCOMPARE(form_->windowTitle(), name + QStringLiteral(" \u2014 Tarvo"));
    // Reload stays enabled after a reload, so it can be repeated.
    QVERIFY(form_->ReloadAction->isEnabled());
}

void ReloadTest::aFileThatNoLongerReadsChangesNothing_data() {
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("said");
    // The 0xFF byte follows the 6 bytes of {"a":" (offsets 0 to 5), so the reader reports offset
    // 6.
    QTest::newRow("not UTF-8") << false << QByteArray("{\"a\":\"\xFF\"}")
                               << "The first invalid byte is at offset 6.";
    // For this row the empty "after" is not used: the gzip branch below writes only the first 20
    // bytes of the compressed kBefore.
    QTest::newRow("gzip cut short") << true << QByteArray() << "The gzip data ends early.";
    // A plain row with an empty "after" deletes the file instead of writing it.
    QTest::newRow("gone") << false << QByteArray() << "No such file or directory.";
}

void ReloadTest::aFileThatNoLongerReadsChangesNothing() {
    QFETCH(bool, gzip);
    QFETCH(QByteArray, after);
    QFETCH(QString, said);
    const QString name = gzip ? QStringLiteral("doc.json.gz") : QStringLiteral("doc.json");
    const QString path = writeFile(name, compressedIf(gzip, kBefore));
    open(path);
    select(QStringLiteral("a.b[1].c"));
    // A snapshot taken before the failed reload. Every part of it must come back equal, and the
    // same reader pointer shows that the loaded document was not replaced.
    const QString tree = treeOutline(form_->TreeView1->Model());
    const QStringList lines = listing(form_->Memo1);
    const QString status = form_->StatusStrip1->FullText();
    const TJsonTextReader* reader = form_->JsonReader();

    if (gzip) {
        writeFile(name, compressedIf(true, kBefore).left(20));
    } else if (after.isEmpty()) {
        QVERIFY(QFile::remove(path));
    } else {
        writeFile(name, after);
    }
    BoxSeen seen;
    // The box is armed before F5, because the error box opens during the reload. Its title and
    // text are recorded in seen.
    closeNextBox(seen);
    pressF5();
    waitForWalk();
    QTRY_COMPARE(seen.title, QString("Tarvo"));
    // The message quotes the file's path and ends with the reason given by the row.
    QVERIFY2(seen.text.contains("\"" + path + "\"") && seen.text.endsWith(said),
             qPrintable(seen.text));
    QCOMPARE(treeOutline(form_->TreeView1->Model()), tree);
    QCOMPARE(listing(form_->Memo1), lines);
    QCOMPARE(form_->StatusStrip1->FullText(), status);
    QCOMPARE(form_->JsonReader(), reader);
    QCOMPARE(selectedPath(), QString("a.b[1].c"));
    QCOMPARE(form_->windowTitle(), name + QStringLiteral(" \u2014 Tarvo"));

    // Mended, it loads again.
    writeFile(name, compressedIf(gzip, R"({"a":{"b":[1,{"c":"mended"}]}})"));
    // The error box took activation. The window is made active again so that the next F5 reaches
    // it.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    pressF5();
    waitForWalk();
    QCOMPARE(selectedCaption(), QString("c:mended (string)"));
}

// Standard input cannot be read twice: Reload reads the copy kept of it, not what standard
// input gives now.
void ReloadTest::standardInputIsReadAgainFromWhereItWasKept() {
    // A duplicate of the real standard input is kept, so descriptor 0 can be restored when the
    // test ends.
    const int savedInput = ::dup(STDIN_FILENO);
    // readFrom points descriptor 0 at the given file through dup2. It then closes the file's own
    // descriptor, which leaves descriptor 0 as the only handle.
    const auto readFrom = [](const QString& path) {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(file >= 0);
        QCOMPARE(::dup2(file, STDIN_FILENO), STDIN_FILENO);
        ::close(file);
    };
    readFrom(writeFile("input.json.gz", compressedIf(true, kBefore)));
    // "-" opens standard input. Here that is gzip data, which loads as kBefore.
    open(QStringLiteral("-"));
    select(QStringLiteral("a.b[1].c"));
    const QString tree = treeOutline(form_->TreeView1->Model());
    QVERIFY(form_->ReloadAction->isEnabled());

    // Standard input now gives "[1]". The unchanged tree after F5 shows that Reload used the copy
    // kept from the first read.
    readFrom(writeFile("other.json", "[1]"));
    pressF5();
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), tree);
    QCOMPARE(selectedPath(), QString("a.b[1].c"));
    QCOMPARE(form_->windowTitle(), QString("(standard input) \u2014 Tarvo"));
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
}

// Nothing to read again: Reload is disabled and F5 starts nothing, also while a file
// loads.
void ReloadTest::aPastedTextHasNothingToReload() {
    QVERIFY(!form_->ReloadAction->isEnabled());
    // loadJson shows text with no file behind it, so Reload stays disabled.
    form_->loadJson(u"[1]");
    waitForWalk();
    QVERIFY(!form_->ReloadAction->isEnabled());
    const TJsonTextReader* reader = form_->JsonReader();
    pressF5();
    // Walking() is false straight after F5 and the reader is the same one, so F5 started no load.
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->JsonReader(), reader);

    open(writeFile("doc.json", kBefore));
    QVERIFY(form_->ReloadAction->isEnabled());
    // A 300000-element array still loads when it is checked. Reload turns off at once, because the
    // pasted text replaces the file's document.
    form_->loadJson(arrayOf(300000));
    QVERIFY(!form_->ReloadAction->isEnabled());
    waitForWalk();
    QVERIFY(!form_->ReloadAction->isEnabled());
    // An empty paste clears the file's document: nothing is left to reload.
    open(writeFile("doc.json", kBefore));
    form_->loadJson({});
    QVERIFY(!form_->ReloadAction->isEnabled());
}

void ReloadTest::theTreesMenuOffersReload() {
    open(writeFile("doc.json", kBefore));
    select(QStringLiteral("d"));
    QString offered;
    // The handler runs on the next popup menu. offered stays empty unless an enabled Reload entry
    // is found, which is then triggered.
    whenPopup<QMenu>([&offered](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Reload") && action->isEnabled()) {
                offered = action->shortcut().toString();
                action->trigger();
            }
        }
        menu->close();
    });
    // Shift+F10 opens the tree's context menu from the keyboard.
    QTest::keyClick(form_->TreeView1, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(offered, QString("F5"));
    // The reload started from the menu runs in the background, so this waits for its walk to end
    // before checking that "d" is still selected.
    QTRY_VERIFY(!form_->Walking());
    QCOMPARE(selectedPath(), QString("d"));
}

QTEST_MAIN(ReloadTest)
#include "tst_reload.moc"
