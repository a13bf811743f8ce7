// The status strip under the listing: a load's progress, how each walk ended, and a click
// that shows where a walk stopped.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/Unit1.h"
#include "app/load_status.h"
#include "platform/text/utf8.h"
#include "tests/app/form_probes.h"
#include "tests/support/test_documents.h"

using namespace tarvo;
using namespace tarvo::testing;

// Each test function, and each data row of one, gets its own freshly built form from init, and
// cleanup destroys it before the next one starts, so no tree, selection, hover or status carries
// over between cases.
class StatusStripTest : public QObject {
    Q_OBJECT
private slots:
    // Waits until the window is active as well as shown, because the key and focus checks below
    // need the window to receive keyboard input.
    void init();
    void cleanup();

    void completeWalk();
    void progressWhileLoading();
    void walkThatStopped_data();
    void walkThatStopped();
    void clickOnACompleteWalkSelectsNothing();
    void keysShowWhereTheWalkStopped_data();
    void keysShowWhereTheWalkStopped();
    void emptyPasteClearsTheStatus();
    void longTextIsElidedAndCopiedWhole();
    void twoLinesAtTheDefaultWidth_data();
    void twoLinesAtTheDefaultWidth();
    void aStopIsALink_data();
    void aStopIsALink();
    void theLinkGoesWithTheStop();
    void statusTexts();
    void sizesAreDecimal_data();
    void sizesAreDecimal();
    void compressedFileGivesBothSizes_data();
    void compressedFileGivesBothSizes();

private:
    // Every check that follows a load sees the walk's final status, since this waits up to 60 s
    // for the walk to end.
    void load(const QString& text);
    // The point (2, 2) lies just inside the strip's top-left corner, so the click lands on the
    // strip however wide it is laid out.
    void clickStrip();
    // Enter and Leave events go straight to the strip instead of moving the real pointer, so the
    // underline checks do not depend on where the mouse actually is.
    void hoverStrip(bool inside);

    std::unique_ptr<TForm1> form_;
};

void StatusStripTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void StatusStripTest::cleanup() {
    form_.reset();
}

void StatusStripTest::load(const QString& text) {
    form_->loadJson(text.toStdU16String());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
}

void StatusStripTest::clickStrip() {
    QTest::mouseClick(form_->StatusStrip1, Qt::LeftButton, {}, QPoint(2, 2));
}

void StatusStripTest::hoverStrip(bool inside) {
    StatusStrip* strip = form_->StatusStrip1;
    if (inside) {
        const QPointF place(2, 2);
        QEnterEvent enter(place, place, strip->mapToGlobal(place));
        QApplication::sendEvent(strip, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(strip, &leave);
    }
}

// The node count and the byte count are fixed by kRoad, but the load time varies from run to run,
// so the pattern only requires two decimal places.
void StatusStripTest::completeWalk() {
    load(kRoad);
    const QString status = form_->StatusStrip1->FullText();
    const QRegularExpression complete(QStringLiteral(R"(^6 nodes, 41 bytes, \d+\.\d\d s$)"));
    QVERIFY2(complete.match(status).hasMatch(), qPrintable(status));
    QVERIFY(!form_->StatusStrip1->IsWarning());
}

void StatusStripTest::progressWhileLoading() {
    // With 300000 elements the walk is still under way when loadJson returns, so the strip already
    // shows its Loading text.
    form_->loadJson(arrayOf(300000));
    QVERIFY(form_->StatusStrip1->FullText().startsWith("Loading: "));
    // The second condition lets a fast machine pass: either the count has moved past 0 while
    // loading, or the walk has already finished.
    QTRY_VERIFY(form_->StatusStrip1->FullText() != "Loading: 0 nodes" || !form_->Walking());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    // The expected count is formatted with the default QLocale, so its digit grouping matches the
    // finished status whatever the locale is.
    const QString nodes =
        QLocale().toString(qulonglong(form_->TreeView1->Items().Count())) + " nodes, ";
    QVERIFY2(form_->StatusStrip1->FullText().startsWith(nodes),
             qPrintable(form_->StatusStrip1->FullText()));
}

// Each row gives a document that stops early, the status it should leave, and the tree node and
// listing line that a click on the strip should select.
void StatusStripTest::walkThatStopped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("lastNode");  // the tree's current node after a click
    QTest::addColumn<QString>("lastLine");  // the listing's selection after a click
    QTest::newRow("reader error")
        << "{\"a\":1,\n \"b\": {\"c\": 2, \"d\": x}}"
        << "Stopped at line 2, position 21: Unexpected character encountered while parsing "
           "value: x."
        << "c:2 (integer)"
        << "c = 2 (integer)";
    // The object, the array and the inner object are all still open when the text ends, which
    // makes 3 open containers, and the last node read is b:2.
    QTest::newRow("quiet end") << "{\"a\":[1,{\"b\":2"
                               << "The text ends inside 3 open containers"
                               << "b:2 (integer)"
                               << "b = 2 (integer)";
    // The root array and its second, empty element are still open, which makes 2; the listing
    // selects that element's section line [[1]].
    QTest::newRow("quiet end in a root array") << "[{\"a\":1},{"
                                               << "The text ends inside 2 open containers"
                                               << "JSON"
                                               << "[[1]]";
    // The last node is the root object, which has no line in the listing.
    QTest::newRow("quiet end at the root") << "{"
                                           << "The text ends inside 1 open container"
                                           << "JSON"
                                           << "";
}

// After a stop the strip is flagged as a warning and drawn in the palette's warning colour. A
// click moves the tree's current node to the last node read, selects that node's listing line and
// gives the tree the focus.
void StatusStripTest::walkThatStopped() {
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, lastNode);
    QFETCH(QString, lastLine);
    load(text);
    QCOMPARE(form_->StatusStrip1->FullText(), status);
    QVERIFY(form_->StatusStrip1->IsWarning());
    QCOMPARE(form_->StatusStrip1->palette().color(QPalette::WindowText),
             warningColour(form_->StatusStrip1->palette()));
    // Nothing is current before the click, so the comparisons after it show what the click itself
    // did.
    QVERIFY(!form_->TreeView1->currentIndex().isValid());

    clickStrip();
    QCOMPARE(form_->TreeView1->currentIndex().data().toString(), lastNode);
    QCOMPARE(form_->Memo1->selectedText(), lastLine);
    QCOMPARE(QApplication::focusWidget(), form_->TreeView1);
}

void StatusStripTest::clickOnACompleteWalkSelectsNothing() {
    load(kRoad);
    clickStrip();
    QVERIFY(!form_->TreeView1->currentIndex().isValid());
    QVERIFY(form_->Memo1->selectedText().isEmpty());
}

// The focus column names the listing or the find field; any other value leaves the focus on the
// strip.
void StatusStripTest::keysShowWhereTheWalkStopped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");  // the control with the focus when the key goes down
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lastNode");  // the tree's current node after the key
    const QString stopped = "{\"a\":1,\n \"b\": {\"c\": 2, \"d\": x}}";
    QTest::newRow("F8 in the listing")
        << stopped << "listing" << int(Qt::Key_F8) << "c:2 (integer)";
    QTest::newRow("F8 in the find field")
        << stopped << "find" << int(Qt::Key_F8) << "c:2 (integer)";
    QTest::newRow("Enter on the strip")
        << stopped << "strip" << int(Qt::Key_Return) << "c:2 (integer)";
    QTest::newRow("keypad Enter on the strip")
        << stopped << "strip" << int(Qt::Key_Enter) << "c:2 (integer)";
    QTest::newRow("Space on the strip")
        << stopped << "strip" << int(Qt::Key_Space) << "c:2 (integer)";
    // After a complete walk the key selects nothing, so the current index stays invalid and its
    // data reads as the empty string.
    QTest::newRow("F8 after a complete walk") << kRoad << "listing" << int(Qt::Key_F8) << "";
    QTest::newRow("Enter on the strip after a complete walk")
        << kRoad << "strip" << int(Qt::Key_Return) << "";
}

// F8 anywhere in the window, and Enter or Space on the status strip, do what a click on
// the strip does.
void StatusStripTest::keysShowWhereTheWalkStopped() {
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, lastNode);
    load(text);
    // The strip is the default, so the rows marked strip need no branch of their own.
    QWidget* focused = form_->StatusStrip1;
    if (focus == "listing") {
        focused = form_->Memo1;
    } else if (focus == "find") {
        focused = form_->FindBar1->Field();
    }
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key(key));
    QCOMPARE(form_->TreeView1->currentIndex().data().toString(), lastNode);
    // When the key shows a stop, the focus moves to the tree; otherwise it stays on the widget
    // that had it. The cast gives both branches of the conditional the same type.
    QCOMPARE(QApplication::focusWidget(),
             lastNode.isEmpty() ? focused : static_cast<QWidget*>(form_->TreeView1));
}

// Loading empty text after a stopped walk must clear both the text and the warning flag, so an
// earlier stop does not linger.
void StatusStripTest::emptyPasteClearsTheStatus() {
    load("[1,");
    QVERIFY(form_->StatusStrip1->IsWarning());
    load("");
    QVERIFY(form_->StatusStrip1->FullText().isEmpty());
    QVERIFY(!form_->StatusStrip1->IsWarning());
}

// A 300-character key makes the error message too long for the strip. The shown text is then cut
// with an ellipsis, and the tooltip and the copy carry the full message.
void StatusStripTest::longTextIsElidedAndCopiedWhole() {
    load("[1,{\"" + QString(300, u'k') + "\": x}]");
    StatusStrip* strip = form_->StatusStrip1;
    const QString whole = strip->FullText();
    QVERIFY(whole.endsWith("x."));
    QVERIFY(strip->text() != whole);
    QVERIFY(strip->text().endsWith(u'\u2026'));
    QCOMPARE(strip->toolTip(), whole);

    // The timer is queued before the context menu event is sent, so it runs once the popup is
    // active. It triggers the menu's first action and closes the menu, and only then can sendEvent
    // return.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().constFirst()->trigger();
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                strip->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(strip, &menuEvent);
    // The clipboard holds the full text, not the shortened one that is on screen.
    QCOMPARE(QGuiApplication::clipboard()->text(), whole);

    // With room enough the whole text shows, and no tooltip repeats it.
    form_->setPanel2Width(4000);
    // The pane and the window are widened well beyond the message. QTRY is used because the strip
    // lays its text out again only after the resize has been handled.
    form_->resize(4100, form_->height());
    QTRY_COMPARE(strip->text(), whole);
    QVERIFY(strip->toolTip().isEmpty());
}

// In the listing pane at its default width, a status one line cannot hold takes two, and
// only what two cannot hold is elided.
void StatusStripTest::twoLinesAtTheDefaultWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    // "The text ends inside 3 open containers"
    QTest::newRow("whole on two lines") << "[1,[2,[3" << false;
    QTest::newRow("elided on the second line")
        << "{\"a\":1,\n \"b\": {\"c\": 2, \"d\": x}}" << true;
}

// Both preconditions must hold, or the test would not reach the wrapping at all: the full text is
// wider than one line, and the strip is tall enough for two line spacings.
void StatusStripTest::twoLinesAtTheDefaultWidth() {
    QFETCH(QString, text);
    QFETCH(bool, cut);
    load(text);
    StatusStrip* strip = form_->StatusStrip1;
    const QString whole = strip->FullText();
    const QFontMetrics metrics = strip->fontMetrics();
    const QRect room = strip->contentsRect();
    QVERIFY2(metrics.horizontalAdvance(whole) > room.width(), qPrintable(whole));
    QVERIFY(2 * metrics.lineSpacing() <= room.height());

    // The shown text keeps its line break as a newline character, so splitting on newlines
    // recovers the two lines the strip draws.
    const QStringList lines = strip->text().split(u'\n');
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= room.width(), qPrintable(line));
    }
    if (cut) {
        QVERIFY(lines[1].endsWith(u'\u2026'));
        // The second line, without its trailing ellipsis, follows the first after a single space,
        // so the break took the place of exactly one space in the full text.
        QVERIFY2(whole.startsWith(lines[0] + u' ' + lines[1].chopped(1)),
                 qPrintable(strip->text()));
        QCOMPARE(strip->toolTip(), whole);
    } else {
        // Joined again with a space, the two lines give back the full text, and no tooltip is
        // needed because nothing was cut.
        QCOMPARE(lines.join(u' '), whole);
        QVERIFY(strip->toolTip().isEmpty());
    }
}

// Only a stop, which a click acts on, looks like a link: the pointing hand, and underlined
// while the mouse is over it.
void StatusStripTest::aStopIsALink_data() {
    QTest::addColumn<QString>("text");  // pasted; a folder is opened when empty
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("link");
    QTest::newRow("reader error") << "[1, x]" << true << true;
    QTest::newRow("quiet end") << "[1," << true << true;
    QTest::newRow("complete") << "[1]" << false << false;
    QTest::newRow("nothing loaded") << "" << true << false;
}

void StatusStripTest::aStopIsALink() {
    QFETCH(QString, text);
    QFETCH(bool, warning);
    QFETCH(bool, link);
    if (text.isEmpty()) {
        // Opening the temporary directory leaves the status for a folder, as the notLoadedStatus
        // case in statusTexts shows.
        form_->openNamedFile(QDir::tempPath());
    } else {
        load(text);
    }
    StatusStrip* strip = form_->StatusStrip1;
    QCOMPARE(strip->IsWarning(), warning);
    QCOMPARE(strip->IsLink(), link);
    QCOMPARE(strip->cursor().shape() == Qt::PointingHandCursor, link);
    // The underline appears only while the pointer is over the strip, so the strip starts and ends
    // without it.
    QVERIFY(!strip->font().underline());
    hoverStrip(true);
    QCOMPARE(strip->font().underline(), link);
    hoverStrip(false);
    QVERIFY(!strip->font().underline());
    // The text stays selectable all the same.
    QVERIFY(strip->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// The hover is never left, so the pointer stays inside across all three loads. A complete load
// still drops the underline and the pointing cursor, and the next stopped load underlines again
// without a new Enter event.
void StatusStripTest::theLinkGoesWithTheStop() {
    load("[1,");
    StatusStrip* strip = form_->StatusStrip1;
    hoverStrip(true);
    QVERIFY(strip->font().underline());
    load("[1]");
    QVERIFY(!strip->IsLink());
    QVERIFY(!strip->font().underline());
    QVERIFY(strip->cursor().shape() != Qt::PointingHandCursor);
    load("[1,");
    QVERIFY(strip->font().underline());
}

// These status builders are plain functions, so they are called directly with no form involved.
void StatusStripTest::statusTexts() {
    QCOMPARE(loadingStatus(1), QString("Loading: 1 node"));
    // A file read and checked counts its bytes on disk; standard input, what was kept.
    QCOMPARE(readingStatus({45'000, 100'000, 0}, false),
             QString("Reading the file: 45% of 100.0 kB"));
    QCOMPARE(readingStatus({45'000, 100'000, 0}, true),
             QString("Reading the file: 45% of 100.0 kB"));
    QCOMPARE(readingStatus({0, 0, 2'500'000}, true), QString("Reading standard input: 2.5 MB"));
    QCOMPARE(readingStatus({0, 0, 0}, false), QString("Reading the file"));
    QCOMPARE(notLoadedStatus("/tmp/a b", FileKind::Folder),
             QString("Nothing loaded: \"/tmp/a b\" is a folder."));
    // UTF-8 sizes: one, two, three bytes, and four for a surrogate pair.
    QCOMPARE(utf8Size(u"a\u00e9\u20ac\U0001F600"), std::size_t{1 + 2 + 3 + 4});
}

// Sizes count in powers of 1000, as the desktop's file managers show them.
void StatusStripTest::sizesAreDecimal_data() {
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("size");
    // Values below 1000 stay in bytes. 1536 / 1000 = 1.536 is shown with one decimal as 1.5 kB.
    QTest::newRow("bytes") << 999ull << "999 bytes";
    QTest::newRow("kilobyte") << 1000ull << "1.0 kB";
    QTest::newRow("kilobytes") << 1536ull << "1.5 kB";
    QTest::newRow("megabytes") << 106'900'000ull << "106.9 MB";
    QTest::newRow("gigabytes") << 2'500'000'000ull << "2.5 GB";
}

void StatusStripTest::sizesAreDecimal() {
    QFETCH(qulonglong, bytes);
    QFETCH(QString, size);
    // The time 0.125 s is shown with two decimals as 0.13 s, so each size is the only part that
    // changes between the rows.
    QCOMPARE(loadedStatus(2, bytes, 0.125), "2 nodes, " + size + ", 0.13 s");
}

// A compressed file's text size comes first, then its size on disk and its format.
void StatusStripTest::compressedFileGivesBothSizes_data() {
    QTest::addColumn<int>("compression");
    QTest::addColumn<QString>("sizes");
    // 1000000000 bytes of text show as 1.0 GB, and 212000000 bytes on disk as 212.0 MB, followed
    // by the format's name.
    QTest::newRow("gzip") << int(Compression::Gzip) << "1.0 GB (212.0 MB gzip)";
    QTest::newRow("zstd") << int(Compression::Zstd) << "1.0 GB (212.0 MB zstd)";
    QTest::newRow("xz") << int(Compression::Xz) << "1.0 GB (212.0 MB xz)";
    QTest::newRow("bzip2") << int(Compression::Bzip2) << "1.0 GB (212.0 MB bzip2)";
    QTest::newRow("plain") << int(Compression::None) << "1.0 GB";
}

void StatusStripTest::compressedFileGivesBothSizes() {
    QFETCH(int, compression);
    QFETCH(QString, sizes);
    // An uncompressed file is given a disk size of 0 here, and its status shows only the text
    // size.
    QCOMPARE(loadedStatus(2, 1'000'000'000, 0.125, static_cast<Compression>(compression),
                          compression == int(Compression::None) ? 0 : 212'000'000),
             "2 nodes, " + sizes + ", 0.13 s");
}

QTEST_MAIN(StatusStripTest)
#include "tst_status_strip.moc"
