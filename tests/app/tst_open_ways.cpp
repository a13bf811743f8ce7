// The ways a desktop user opens a document besides the two buttons: a file named on the
// command line, a file or text dropped on the window, Ctrl+O; the window's title, the open
// dialog's memory and the settings kept between runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/Unit1.h"
#include "app/error_box.h"
#include "app/window_settings.h"
#include "tests/app/form_probes.h"
#include "tests/app/modal_boxes.h"
#include "tests/support/test_documents.h"

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Drives a fresh TForm1 through each way of opening a document, then checks the tree outline,
// listing, window title, status strip or error box that results. init makes and shows a new window
// for each test and cleanup destroys it, while every file is written into one temporary folder
// that all tests share. Loads finish after the opening call returns, so most steps start one and
// then poll Walking() through waitForWalk before checking anything. Error boxes are closed by
// closeNextBox and read back from BoxSeen. drop sends a drag-enter and then a drop at the window's
// centre, and the settings tests save one form's layout to an INI file and restore it into
// another.
constexpr char kDocument[] = R"({"a":[1,"x"]})";
// The outline expected for kDocument: the root line, then one indented line per array element with
// its path, value and kind; the leading numbers come from treeOutline and are compared as they
// stand.
const QString kDocumentTree = QStringLiteral("0 JSON\n  2 a[0]:1 (integer)\n  1 a[1]:x (string)\n");
// kDocument as gzip writes it.
const QByteArray kDocumentGzip = QByteArray::fromRawData(
    "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xAB\x56\x4A\x54\xB2\x8A\x36\xD4\x51\xAA\x50"
    "\x8A\xAD\x05\x00\xA1\xDC\x7A\xBE\x0D\x00\x00\x00",
    33);

}  // namespace

class OpenWaysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileArgumentOpensLikeTheButton();
    void missingFileArgumentShowsTheBox();
    void compressedFileShowsItsTree();
    void aFileShowsHowFarItIsReadAndAStopBringsTheStatusBack();
    void cutCompressedFileShowsTheBoxAndKeepsTheTree();
    void dashReadsStandardInput();
    void fileArgumentThatIsNoFile_data();
    void fileArgumentThatIsNoFile();
    void titleNamesTheFileUntilAPaste();
    void ctrlOOpensTheDialog();
    void ctrlOWhileBusyIsIgnored();
    void openDialogOffersAllFilesAndTheLastName();
    void droppedFileLoadsLikeTheButton();
    void droppedTextLoadsLikeAPaste();
    void dropsThatLoadNothing_data();
    void dropsThatLoadNothing();
    void droppedFileThatVanishedShowsTheBox();
    void settingsComeBackNextRun();
    void firstRunKeepsTheDesignedLayout();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    void waitForWalk();
    void pressCtrl(Qt::Key key);
    bool drop(QMimeData* data);

    // Made by init and destroyed by cleanup for every test, so no load, title or status carries
    // over from one test to the next.
    std::unique_ptr<TForm1> form_;
    // Made once with the test object, so every test writes into the same folder and a file an
    // earlier test wrote may still be there.
    QTemporaryDir dir_;
};

// The file dialog keeps its own settings; they go to a scratch place, not the user's.
void OpenWaysTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void OpenWaysTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    // The key events below are sent to the window, so it must be active before any test starts.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void OpenWaysTest::cleanup() {
    form_.reset();
}

QString OpenWaysTest::writeFile(const QString& name, const QByteArray& bytes) {
    return writeFileIn(dir_, name, bytes);
}

void OpenWaysTest::waitForWalk() {
    // Loads end after the call that starts them; this polls Walking() for up to 60 seconds so the
    // large documents some tests load have time to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void OpenWaysTest::pressCtrl(Qt::Key key) {
    // Sent to the window handle so the key goes through the window's shortcut handling as a real
    // key would; both press and release are sent, unlike in ctrlOOpensTheDialog.
    QTest::keyPress(form_->windowHandle(), key, Qt::ControlModifier);
    QTest::keyRelease(form_->windowHandle(), key, Qt::ControlModifier);
}

// Drags `data` over the window and drops it there; true when the window took the drop.
bool OpenWaysTest::drop(QMimeData* data) {
    const QPoint centre = form_->rect().center();
    // The enter event has to be accepted for a real drag to be dropped at all; both events carry
    // the same data pointer.
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QDropEvent dropped(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &dropped);
    // Deleted only after both events are handled, because each one holds the pointer; callers hand
    // over an object they made with new.
    delete data;
    // True only when both events were accepted, so a window that takes the enter but refuses the
    // drop counts as refusing.
    return enter.isAccepted() && dropped.isAccepted();
}

void OpenWaysTest::fileArgumentOpensLikeTheButton() {
    // The same document and the same expected tree and listing as the other ways of opening it in
    // this file.
    form_->openNamedFile(writeFile("doc.json", kDocument));
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(listing(form_->Memo1), QStringList({"a[0] = 1 (integer)", "a[1] = x (string)"}));
    // The size is the file's: a byte-order mark counts.
    form_->openNamedFile(writeFile("marked.json", "\xEF\xBB\xBF" + QByteArray(kDocument)));
    waitForWalk();
    // The three marker bytes count toward the size: 13 bytes of text plus 3 give 16, while the
    // node count stays at 3.
    QVERIFY2(form_->StatusStrip1->FullText().startsWith("3 nodes, 16 bytes, "),
             qPrintable(form_->StatusStrip1->FullText()));
}

void OpenWaysTest::missingFileArgumentShowsTheBox() {
    const QString missing = dir_.filePath("missing.json");
    BoxSeen seen;
    closeNextBox(seen);
    runHandler(form_.get(), [&] { form_->openNamedFile(missing); });
    waitForWalk();
    QTRY_COMPARE(seen.title, QString("Tarvo"));
    // The message quotes the path exactly as given, followed by the system's reason.
    QCOMPARE(seen.text, "Cannot open file \"" + missing + "\". No such file or directory.");
    QVERIFY(!form_->Walking());
    // No reader exists when the file could not be opened, and the title stays bare because nothing
    // was loaded before.
    QVERIFY(!form_->JsonReader());
    QCOMPARE(form_->windowTitle(), QString("Tarvo"));
}

void OpenWaysTest::compressedFileShowsItsTree() {
    form_->openNamedFile(writeFile("doc.json.gz", kDocumentGzip));
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(listing(form_->Memo1), QStringList({"a[0] = 1 (integer)", "a[1] = x (string)"}));
    // The text's size, then the file's.
    QVERIFY2(form_->StatusStrip1->FullText().startsWith("3 nodes, 13 bytes (33 bytes gzip), "),
             qPrintable(form_->StatusStrip1->FullText()));
    // A plain file after it has one size again.
    form_->openNamedFile(writeFile("doc.json", kDocument));
    waitForWalk();
    // After the gzip load, a plain file with the same text shows only 13 bytes, so the compressed
    // size is not left over from the previous load.
    QVERIFY2(form_->StatusStrip1->FullText().startsWith("3 nodes, 13 bytes, "),
             qPrintable(form_->StatusStrip1->FullText()));
}

// Until its text replaces what is shown, a file's load says how far it read the file; a
// load stopped before then shows the status as it was.
void OpenWaysTest::aFileShowsHowFarItIsReadAndAStopBringsTheStatusBack() {
    // A small document is shown first, so the test can check that the stop below leaves it and its
    // status as they were.
    form_->loadJson(u"[true]");
    waitForWalk();
    const QString shown = treeOutline(form_->TreeView1->Model());
    const QString status = form_->StatusStrip1->FullText();
    form_->openNamedFile(writeFile("doc.json.gz", kDocumentGzip));
    // Checked right after the call: the read has started but not finished, which is what lets the
    // progress text be seen.
    QVERIFY(form_->Walking());
    // The percentage depends on timing, so only its digits are matched; 33 is the gzip file's
    // size, so progress counts bytes of the file, not of the decompressed text.
    QVERIFY2(QRegularExpression("Reading the file: [0-9]+% of 33 bytes")
                 .match(form_->StatusStrip1->FullText())
                 .hasMatch(),
             qPrintable(form_->StatusStrip1->FullText()));
    // Escape stops the load before keyClick returns, since the checks that follow do no waiting.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->StatusStrip1->FullText(), status);
    QVERIFY(!form_->StatusStrip1->IsWarning());
    QCOMPARE(treeOutline(form_->TreeView1->Model()), shown);
}

// "-" reads standard input, compressed here, on the worker; empty input changes nothing
// shown and says so.
void OpenWaysTest::dashReadsStandardInput() {
    // The process's real standard input is kept so that it can be put back at the end of the test.
    const int savedInput = ::dup(STDIN_FILENO);
    // Points standard input at the given file; the descriptor that was opened is closed after
    // dup2, since descriptor 0 now refers to the file by itself.
    auto readFrom = [](const QString& path) {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(file >= 0);
        QCOMPARE(::dup2(file, STDIN_FILENO), STDIN_FILENO);
        ::close(file);
    };
    readFrom(writeFile("doc.json.gz", kDocumentGzip));
    form_->openNamedFile("-");
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(form_->windowTitle(), QString("(standard input) \u2014 Tarvo"));
    QVERIFY2(form_->StatusStrip1->FullText().startsWith("3 nodes, 13 bytes (33 bytes gzip), "),
             qPrintable(form_->StatusStrip1->FullText()));

    // Standard input that is at end of file at once: nothing is read, the previous tree stays and
    // the status says so.
    readFrom("/dev/null");
    form_->openNamedFile("-");
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(form_->StatusStrip1->FullText(), QString("Nothing loaded from standard input."));

    // A failure names standard input, not the temporary file it was kept in.
    readFrom(writeFile("cut.json.gz", kDocumentGzip.left(20)));
    BoxSeen seen;
    closeNextBox(seen);
    runHandler(form_.get(), [&] { form_->openNamedFile("-"); });
    waitForWalk();
    QTRY_COMPARE(seen.title, QString("Tarvo"));
    QCOMPARE(seen.text, QString("Cannot decompress standard input. The gzip data ends early."));
    // The failed read leaves the tree from the first read of standard input on screen.
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
}

void OpenWaysTest::cutCompressedFileShowsTheBoxAndKeepsTheTree() {
    // Something is shown first, so the final check proves that a failed decompression does not
    // clear it.
    form_->loadJson(u"[true]");
    waitForWalk();
    const QString shown = treeOutline(form_->TreeView1->Model());
    // The first 20 bytes of the 33-byte stream.
    const QString cut = writeFile("cut.json.gz", kDocumentGzip.left(20));
    BoxSeen seen;
    closeNextBox(seen);
    runHandler(form_.get(), [&] { form_->openNamedFile(cut); });
    waitForWalk();
    QTRY_COMPARE(seen.title, QString("Tarvo"));
    // Unlike the standard input case, the message names the file by its full path.
    QCOMPARE(seen.text, "Cannot decompress file \"" + cut + "\". The gzip data ends early.");
    QCOMPARE(treeOutline(form_->TreeView1->Model()), shown);
}

void OpenWaysTest::fileArgumentThatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    // kind picks what the path names; said is the phrase the status strip uses for it.
    QTest::newRow("folder") << "folder"
                            << "a folder";
    QTest::newRow("named pipe") << "pipe"
                                << "a named pipe";
    QTest::newRow("device") << "device"
                            << "a device";
}

// Nothing is read, and the status strip says why; a named pipe without a writer is never
// opened, as opening it would wait for ever.
void OpenWaysTest::fileArgumentThatIsNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    // A document is loaded first so the checks can show that it, its reader and its title all
    // survive the refused open.
    form_->openNamedFile(writeFile("doc.json", kDocument));
    waitForWalk();
    // The folder row uses the test folder itself.
    QString name = dir_.path();
    if (kind == "pipe") {
        name = dir_.filePath("pipe");
        // 0600 lets only the owner read and write the pipe; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else if (kind == "device") {
        name = QStringLiteral("/dev/null");
    }
    // Compared by address after the call: the same reader means no new load was started.
    const TJsonTextReader* reader = form_->JsonReader();
    runHandler(form_.get(), [&] { form_->openNamedFile(name); });
    // No modal box appears: the refusal is reported only in the status strip, tinted as a warning.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->JsonReader(), reader);
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(form_->windowTitle(), QString("doc.json \u2014 Tarvo"));
    QCOMPARE(form_->StatusStrip1->FullText(), "Nothing loaded: \"" + name + "\" is " + said + ".");
    QVERIFY(form_->StatusStrip1->IsWarning());
}

void OpenWaysTest::titleNamesTheFileUntilAPaste() {
    QCOMPARE(form_->windowTitle(), QString("Tarvo"));
    // The file is read on the worker; the title changes once it is.
    form_->openFile(writeFile("first.json", kDocument).toStdString());
    waitForWalk();
    QCOMPARE(form_->windowTitle(), QString("first.json \u2014 Tarvo"));
    // An empty file loads nothing and leaves the title.
    form_->openFile(writeFile("empty.json", "").toStdString());
    waitForWalk();
    QCOMPARE(form_->windowTitle(), QString("first.json \u2014 Tarvo"));
    QGuiApplication::clipboard()->setText("[1]");
    // Ctrl+V on the window loads the clipboard text as a document; the title is cleared at once,
    // before the pasted text has been walked.
    pressCtrl(Qt::Key_V);
    QCOMPARE(form_->windowTitle(), QString("Tarvo"));
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("2 [0]:1 (integer)\n"));
}

void OpenWaysTest::ctrlOOpensTheDialog() {
    const QString path = writeFile("doc.json", kDocument);
    // Runs once the file dialog is up: it picks the written file and accepts, as a user would.
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Focus is in the listing, not the tree, and Ctrl+O still has to open the dialog.
    form_->Memo1->setFocus();
    // An ordinary shortcut: the key going down opens the dialog.
    QTest::keyPress(form_->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(form_->windowTitle(), QString("doc.json \u2014 Tarvo"));
}

void OpenWaysTest::ctrlOWhileBusyIsIgnored() {
    // Starts a load that is still running when the next line checks it.
    form_->loadJson(arrayOf(300000));
    QVERIFY(form_->Walking());
    // The dialog would run inside the key handler; a timer closes it should it open.
    bool dialogSeen = false;
    // Context object for the timer: it is destroyed when the test returns, which drops the timer
    // if it has not fired yet, so the lambda never touches dialogSeen after the test ends.
    QObject watch;
    // A modal dialog opened by the key would block inside pressCtrl; after 100 ms this closes it
    // and records that it appeared, so pressCtrl returns either way.
    QTimer::singleShot(100, &watch, [&dialogSeen] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogSeen = true;
            dialog->close();
        }
    });
    pressCtrl(Qt::Key_O);
    // Had the dialog opened, pressCtrl would have returned only after the timer closed it, so
    // dialogSeen would already be true here.
    QVERIFY(!dialogSeen);
    // The ignored key neither stops nor replaces the running load.
    QVERIFY(form_->Walking());
    waitForWalk();
}

void OpenWaysTest::openDialogOffersAllFilesAndTheLastName() {
    const QString path = writeFile("doc.json", kDocument);
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
        QCOMPARE(dialog->nameFilters().constLast(), QString("All files (*)"));
        // Right after plain JSON: the kinds of JSON documents, compressed or not.
        const QString documents = dialog->nameFilters().value(1);
        // The second filter has to start with this name and the plain JSON pattern.
        QVERIFY2(documents.startsWith("JSON, JSON Lines and GeoJSON, also compressed (*.json "),
                 qPrintable(documents));
        // Each pattern is padded with spaces so it cannot match as part of a longer pattern;
        // together they cover line-delimited and GeoJSON names and several compression suffixes.
        for (const char* pattern :
             {" *.jsonl ", " *.ndjson.zst ", " *.geojson.xz ", " *.json.bz2 "}) {
            QVERIFY2(documents.contains(QLatin1String(pattern)), pattern);
        }
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The click opens the file dialog handled above.
    QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
    waitForWalk();
    // Something else is shown; opening the dialog again and taking what it offers opens
    // the same file again.
    form_->loadJson(u"[1]");
    waitForWalk();
    QString folder;
    whenModal<QFileDialog>([&folder](QFileDialog* dialog) {
        // Read before accepting: the dialog has to open in the folder of the last file taken.
        folder = dialog->directory().absolutePath();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
    // The reopened dialog started in the folder where doc.json was written.
    QCOMPARE(folder, dir_.path());
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
}

void OpenWaysTest::droppedFileLoadsLikeTheButton() {
    auto* data = new QMimeData;
    // A single local file URL, the one kind of drop that loads a file.
    data->setUrls({QUrl::fromLocalFile(writeFile("dropped.json", kDocument))});
    QVERIFY(drop(data));
    // The reader may appear only after the drop handler returns, so it is polled for.
    QTRY_VERIFY(form_->JsonReader());
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(form_->windowTitle(), QString("dropped.json \u2014 Tarvo"));
}

void OpenWaysTest::droppedTextLoadsLikeAPaste() {
    form_->openFile(writeFile("doc.json", kDocument).toStdString());
    waitForWalk();
    auto* data = new QMimeData;
    // As with the clipboard, the text ends at its first NUL.
    data->setText(QString::fromUtf16(u"[1,\n2]\0[3]", 10));
    QVERIFY(drop(data));
    QTRY_COMPARE(treeOutline(form_->TreeView1->Model()),
                 QString("2 [0]:1 (integer)\n2 [1]:2 (integer)\n"));
    waitForWalk();
    // Dropped text clears the file name from the title, as a paste does.
    QCOMPARE(form_->windowTitle(), QString("Tarvo"));
}

void OpenWaysTest::dropsThatLoadNothing_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("busy");
    // doc.json in the test folder; the test writes it before dropping, so the two-files row is
    // refused because of its count, not because a file is missing.
    const QUrl file = QUrl::fromLocalFile(dir_.filePath("doc.json"));
    const QUrl remote("https://example.org/doc.json");
    // A remote URL, alone or with its text: neither case starts a load.
    QTest::newRow("remote address") << QList<QUrl>{remote} << QString() << false;
    QTest::newRow("remote address with its text")
        << QList<QUrl>{remote} << remote.toString() << false;
    QTest::newRow("two files") << QList<QUrl>{file, file} << QString() << false;
    // Busy rows start a large load first, and a drop must not replace it.
    QTest::newRow("a file while busy") << QList<QUrl>{file} << QString() << true;
    QTest::newRow("text while busy") << QList<QUrl>{} << QString("[1]") << true;
}

void OpenWaysTest::dropsThatLoadNothing() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, busy);
    writeFile("doc.json", kDocument);
    if (busy) {
        form_->loadJson(arrayOf(300000));
    }
    // The reader before the drop, compared by address afterwards; the same value means no load was
    // started.
    const TJsonTextReader* reader = form_->JsonReader();
    auto* data = new QMimeData;
    if (!urls.isEmpty()) {
        data->setUrls(urls);
    }
    // isNull rather than isEmpty: only rows that supply text set it.
    if (!text.isNull()) {
        data->setText(text);
    }
    QVERIFY(!drop(data));
    // Lets any load queued by the drop start, so that the next check would see a new reader.
    QCoreApplication::processEvents();
    QCOMPARE(form_->JsonReader(), reader);
    // Busy rows let their own load finish; the reader must still be the one from before the drop.
    waitForWalk();
    QCOMPARE(form_->JsonReader(), reader);
    // The bare title, with no file name, since nothing was opened.
    QCOMPARE(form_->windowTitle(), QString("Tarvo"));
}

void OpenWaysTest::droppedFileThatVanishedShowsTheBox() {
    // A document is shown first, so the final checks prove the failed drop leaves it in place.
    form_->openFile(writeFile("doc.json", kDocument).toStdString());
    waitForWalk();
    const QString gone = writeFile("gone.json", kDocument);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(gone)});
    BoxSeen seen;
    closeNextBox(seen);
    QVERIFY(drop(data));
    // Removed after the drop was accepted but before the file is read; the test relies on the file
    // being opened only after drop returns.
    QVERIFY(QFile::remove(gone));
    // The box reports the vanished file as a missing one.
    QTRY_COMPARE(seen.text, "Cannot open file \"" + gone + "\". No such file or directory.");
    QCOMPARE(treeOutline(form_->TreeView1->Model()), kDocumentTree);
    QCOMPARE(form_->windowTitle(), QString("doc.json \u2014 Tarvo"));
}

void OpenWaysTest::settingsComeBackNextRun() {
    // An INI file in the test folder, so the user's own settings are neither read nor written.
    QSettings settings(dir_.filePath("tarvo.conf"), QSettings::IniFormat);
    form_->resize(700, 400);
    form_->setPanel2Width(250);
    form_->OpenDialog1->SetFolder(dir_.path());
    // Saved while the first form still exists; the second form reads them back below.
    saveWindowSettings(*form_, settings);
    // The first form is gone before the second one is made, as between two runs.
    form_.reset();

    TForm1 next;
    // Restored before show, so the first layout on screen already has the saved sizes.
    restoreWindowSettings(next, settings);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.size(), QSize(700, 400));
    QCOMPARE(next.Panel2->width(), 250);
    // The tree gets the rest of the width: 700 - 250 - 3 = 447.
    QCOMPARE(next.TreeView1->width(), 700 - 250 - 3);
    QCOMPARE(next.OpenDialog1->Folder(), dir_.path());
}

void OpenWaysTest::firstRunKeepsTheDesignedLayout() {
    // The form made by init is dropped, so only the new form is shown.
    form_.reset();
    // A settings file that was never written holds no keys, as on a first run.
    QSettings settings(dir_.filePath("empty.conf"), QSettings::IniFormat);
    TForm1 first;
    restoreWindowSettings(first, settings);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    // With no saved keys the form keeps the sizes it is built with: 554 by 289, with Panel2 185
    // wide.
    QCOMPARE(first.size(), QSize(554, 289));
    QCOMPARE(first.Panel2->width(), 185);
    QVERIFY(first.OpenDialog1->Folder().isEmpty());
}

QTEST_MAIN(OpenWaysTest)
#include "tst_open_ways.moc"
