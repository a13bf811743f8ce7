// The window as a user meets it: its start state, loads from the clipboard and from files,
// the busy state, the layout rules, the error box and closing during a load.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/Unit1.h"
#include "app/busy_place.h"
#include "app/error_box.h"
#include "app/load_status.h"
#include "app/start.h"
#include "load/file_source.h"
#include "platform/exception.h"
#include "tests/app/form_probes.h"
#include "tests/app/modal_boxes.h"
#include "tests/support/test_documents.h"

using namespace tarvo;
using tarvo::testing::listing;
using tarvo::testing::treeOutline;

// Registers std::exception_ptr with the meta-type system so errorBoxText_data can put an exception
// in a data column and errorBoxText can fetch it.
Q_DECLARE_METATYPE(std::exception_ptr)

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startState();
    void tabGoesRoundTheControls();
    void designedFont();
    void listingPaneGeometry();
    void glyphsFillTheButtons_data();
    void glyphsFillTheButtons();
    void pasteBuildsTreeAndListing();
    void ctrlVLoadsOnRelease_data();
    void ctrlVLoadsOnRelease();
    void ctrlVLoadsWhicheverKeyGoesUpFirst_data();
    void ctrlVLoadsWhicheverKeyGoesUpFirst();
    void aLoadStops_data();
    void aLoadStops();
    void emptyTextClearsAShownTree();
    void secondLoadReplacesTheFirst();
    void malformedDocumentEndsQuietly();
    void resizeNarrowsTheListingPane_data();
    void resizeNarrowsTheListingPane();
    void splitterRules_data();
    void splitterRules();
    void splitterDrag();
    void busyPanelPlace_data();
    void busyPanelPlace();
    void busyPanelCentredWhileLoading();
    void errorBoxText_data();
    void errorBoxText();
    void failingHandlerShowsTheBoxAndLeavesTheWindow();
    void fileFailingLateChangesNothing_data();
    void fileFailingLateChangesNothing();
    void fileWithEachByteOrderMark_data();
    void fileWithEachByteOrderMark();
    void missingFileDoesNothing();
    void fileWithNothingToLoadLeavesTheTree_data();
    void fileWithNothingToLoadLeavesTheTree();
    void fileExistsFollowsLinks();
    void walkGoesOnUnderAnErrorBox();
    void closingDuringALongLoad();
    void startUpFailureShowsTheBoxWithoutTheWindow();

private:
    void showForm();
    void paste(const QString& text);
    void waitForWalk();
    void chooseFile(const QString& path);
    void setOuterSize(QSize outer);

    // Built anew by init for each test function and destroyed by cleanup, so each one starts from
    // a window with no document.
    std::unique_ptr<TForm1> form_;
    // One temporary folder for the whole test object; the functions that run once per data row
    // open their file with Truncate so a longer earlier row leaves nothing behind.
    QTemporaryDir dir_;
};

void FormTest::init() {
    showForm();
}

void FormTest::cleanup() {
    form_.reset();
}

// Waits until the window is active so that the key events sent later reach it.
void FormTest::showForm() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// Sends Control down, V down with Control held, V up, then Control up, the order a user's hands
// take; ctrlVLoadsOnRelease shows the load starts on V's release. The events go through the window
// handle, as platform input does, rather than to one widget.
void FormTest::paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyPress(form_->windowHandle(), Qt::Key_Control);
    QTest::keyPress(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(form_->windowHandle(), Qt::Key_Control);
}

// The idle state every load ends in: no walk, both load buttons enabled again and the busy panel
// Panel4 hidden. The walk gets up to 60 seconds for the large documents.
void FormTest::waitForWalk() {
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->SpeedButton2->isEnabled());
    QVERIFY(form_->Panel4->isHidden());
}

// The file dialog runs its own event loop inside the click that opens it, so the watcher is armed
// before the click and answers it from a timer. It checks the second filter only by its start and
// drops it so the rest compare whole, then selects the path and accepts.
void FormTest::chooseFile(const QString& path) {
    testing::whenModal<QFileDialog>([path](QFileDialog* dialog) {
        QStringList filters = dialog->nameFilters();
        QVERIFY(filters.value(1).startsWith("JSON, JSON Lines and GeoJSON, also compressed ("));
        filters.removeAt(1);
        QCOMPARE(filters,
                 QStringList({"JSON FILE (*.json)", "JS (*.js)", "TEXT (*.txt)", "All files (*)"}));
        QCOMPARE(dialog->selectedNameFilter(), QString("JSON FILE (*.json)"));
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
}

// The rules work on the outer size, frame included.
void FormTest::setOuterSize(QSize outer) {
    // The frame is the outer size less the client size; resize sets the client size, so taking the
    // frame off makes the outer size come out as asked. QTRY waits for the window system to apply
    // it.
    const QSize frame = form_->frameGeometry().size() - form_->size();
    form_->resize(outer - frame);
    QTRY_COMPARE(form_->frameGeometry().size(), outer);
}

void FormTest::startState() {
    QCOMPARE(form_->windowTitle(), QString("Tarvo"));
    QCOMPARE(form_->Memo1->Lines().Count(), 0);
    QVERIFY(!form_->TreeView1->TopItem());
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->SpeedButton2->isEnabled());
    QVERIFY(form_->Panel4->isHidden());
    QCOMPARE(QApplication::focusWidget(), form_->TreeView1);
    QCOMPARE(form_->SpeedButton1->toolTip(), QString("File"));
    QCOMPARE(form_->SpeedButton2->toolTip(), QString("Control + V"));
    // The designed sizes: the header Panel1 56 high, the listing pane Panel2 185 wide, the bottom
    // strip Panel3 41 high.
    QCOMPARE(form_->Panel1->height(), 56);
    QCOMPARE(form_->Panel2->width(), 185);
    QCOMPARE(form_->Panel3->height(), 41);
    QCOMPARE(form_->TreeView1->indentation(), 19);

    // Tab goes from the tree to the listing and on to the status strip, never to a button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->Memo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->StatusStrip1);
}

// Tab goes from the find field through the path field, the tree and the listing to the
// status strip and round again; Shift+Tab goes back.
void FormTest::tabGoesRoundTheControls() {
    paste(testing::kRoad);
    waitForWalk();
    // The five controls in Tab order. Going forward, step % kCount wraps the fifth Tab back to
    // ring[0]; the backward loop then runs Shift+Tab from ring[0] to ring[4] and on down to
    // ring[0].
    QWidget* const ring[] = {form_->FindBar1->Field(), form_->PathBar1->Field(), form_->TreeView1,
                             form_->Memo1, form_->StatusStrip1};
    constexpr int kCount = std::size(ring);
    ring[0]->setFocus();
    for (int step = 1; step <= kCount; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ring[step % kCount]);
    }
    for (int step = kCount - 1; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ring[step]);
    }
}

// The window is designed for 11-pixel Tahoma; without it an 11-pixel sans-serif keeps the
// rows and controls at their designed size.
void FormTest::designedFont() {
    for (QWidget* control :
         {static_cast<QWidget*>(form_.get()), static_cast<QWidget*>(form_->TreeView1),
          static_cast<QWidget*>(form_->Memo1)}) {
        const QFontInfo font(control->font());
        QCOMPARE(font.pixelSize(), 11);
        // Either the designed family or the fallback passes; a failure names the family actually
        // found.
        QVERIFY2(QStringList({"Tahoma", "DejaVu Sans"}).contains(font.family()),
                 qPrintable(font.family()));
    }
}

// The listing and the empty strip under it fill the pane inside its bevel.
void FormTest::listingPaneGeometry() {
    // The pane's right edge is 369 + 185 - 1 = 553, the last column of a 554-pixel client area.
    // Inside it the listing and the strip keep a 1-pixel bevel: 190 + 41 = 231 rows between the
    // top and bottom bevels of the 233-pixel pane.
    QCOMPARE(form_->Panel2->geometry(), QRect(369, 56, 185, 233));
    QCOMPARE(form_->Memo1->geometry(), QRect(1, 1, 183, 190));
    QCOMPARE(form_->Panel3->geometry(), QRect(1, 191, 183, 41));
}

void FormTest::glyphsFillTheButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("glyph");
    QTest::newRow("file") << 1 << ":/res/glyph_file.svg";
    QTest::newRow("clipboard") << 2 << ":/res/glyph_clipboard.svg";
}

// Each glyph is drawn at its full 48 x 48 over the whole button, not shrunk inside it.
void FormTest::glyphsFillTheButtons() {
    QFETCH(int, button);
    QFETCH(QString, glyph);
    // The column holds 1 or 2 for the two speed buttons, since the data function runs before init
    // has built the window.
    TSpeedButton* shown = button == 1 ? form_->SpeedButton1 : form_->SpeedButton2;
    QCOMPARE(shown->size(), QSize(48, 48));
    // Both images are converted to ARGB32 so pixel() returns values in one format and the colours
    // compare exactly.
    const QImage drawn = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected =
        renderSvg(glyph, QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(expected.size(), QSize(48, 48));
    int opaque = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Only fully opaque pixels of the rendered glyph are compared; edge pixels blend with
            // whatever lies beneath, which differs between the button and an empty image.
            if (qAlpha(expected.pixel(x, y)) == 255) {
                ++opaque;
                QCOMPARE(drawn.pixel(x, y), expected.pixel(x, y));
            }
        }
    }
    // More than a quarter of the 2304 pixels, over 576, must have been compared, so a glyph drawn
    // nearly empty cannot pass.
    QVERIFY(opaque > 48 * 48 / 4);
}

void FormTest::pasteBuildsTreeAndListing() {
    paste(testing::kRoad);
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("0 JSON\n"
                                                             "  1 name:x (string)\n"
                                                             "  2 tags[0]:1 (integer)\n"
                                                             "  2 tags[1]:2 (integer)\n"
                                                             "  0 pos\n"
                                                             "    2 x:1.5 (float)\n"));
    // The listing gives each scalar a "name = value (kind)" line and each nested object a "[name]"
    // header line before its members; the top object has no header.
    QCOMPARE(listing(form_->Memo1),
             QStringList({"name = x (string)", "tags[0] = 1 (integer)", "tags[1] = 2 (integer)",
                          "[pos]", "x = 1.5 (float)"}));
}

void FormTest::ctrlVLoadsOnRelease_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("memoFocused");
    QTest::addColumn<bool>("loads");
    const int ctrl = Qt::ControlModifier;
    // Control with Shift, Alt or both still loads, from the listing too; without Control nothing
    // loads, wherever the focus is.
    QTest::newRow("Ctrl+V") << ctrl << false << true;
    QTest::newRow("Ctrl+V in the listing") << ctrl << true << true;
    QTest::newRow("Ctrl+Shift+V") << int(ctrl | Qt::ShiftModifier) << false << true;
    QTest::newRow("Ctrl+Alt+V") << int(ctrl | Qt::AltModifier) << false << true;
    QTest::newRow("Ctrl+Shift+Alt+V")
        << int(ctrl | Qt::ShiftModifier | Qt::AltModifier) << true << true;
    QTest::newRow("V") << int(Qt::NoModifier) << false << false;
    QTest::newRow("Shift+V") << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("Alt+V") << int(Qt::AltModifier) << true << false;
}

void FormTest::ctrlVLoadsOnRelease() {
    QFETCH(int, modifiers);
    QFETCH(bool, memoFocused);
    QFETCH(bool, loads);
    if (memoFocused) {
        form_->Memo1->setFocus();
    }
    QGuiApplication::clipboard()->setText(R"({"a":1})");
    const auto held = Qt::KeyboardModifiers(modifiers);
    QTest::keyPress(form_->windowHandle(), Qt::Key_V, held);
    // On the press alone there is no reader yet: the load starts on V's release.
    QVERIFY(!form_->JsonReader());
    QTest::keyRelease(form_->windowHandle(), Qt::Key_V, held);
    // A reader exists after the release exactly when Control was among the held modifiers.
    QCOMPARE(form_->JsonReader() != nullptr, loads);
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()),
             loads ? QString("0 JSON\n  2 a:1 (integer)\n") : QString());
}

// Ctrl held as V went down pastes when V goes up, whether Ctrl is let go before or after.
void FormTest::ctrlVLoadsWhicheverKeyGoesUpFirst_data() {
    QTest::addColumn<bool>("ctrlFirst");
    QTest::newRow("V first") << false;
    QTest::newRow("Ctrl first") << true;
}

void FormTest::ctrlVLoadsWhicheverKeyGoesUpFirst() {
    QFETCH(bool, ctrlFirst);
    QGuiApplication::clipboard()->setText(R"({"a":1})");
    QWindow* window = form_->windowHandle();
    QTest::keyPress(window, Qt::Key_Control);
    QTest::keyPress(window, Qt::Key_V, Qt::ControlModifier);
    // Control first: V's release carries no modifier, yet it still loads because Control was down
    // when V went down. V first: the load has already started on V's release.
    if (ctrlFirst) {
        QTest::keyRelease(window, Qt::Key_Control);
        QVERIFY(!form_->JsonReader());
        QTest::keyRelease(window, Qt::Key_V);
    } else {
        QTest::keyRelease(window, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(form_->JsonReader());
        QTest::keyRelease(window, Qt::Key_Control);
    }
    QVERIFY(form_->JsonReader());
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("0 JSON\n  2 a:1 (integer)\n"));
    // The next V alone pastes nothing.
    QGuiApplication::clipboard()->setText("[2]");
    // A later V without Control starts nothing and the first document stays, so the earlier
    // Control press is not remembered past its paste.
    QTest::keyClick(window, Qt::Key_V);
    QVERIFY(!form_->Walking());
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("0 JSON\n  2 a:1 (integer)\n"));
}

// Escape, or a click on the busy panel, stops a load: what was built stays, shown in the
// tree and the listing alike, and the status says how far it went.
void FormTest::aLoadStops_data() {
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Escape") << false;
    QTest::newRow("click on the busy panel") << true;
}

void FormTest::aLoadStops() {
    QFETCH(bool, byClick);
    // Two million records, enough that the walk is still running when it is stopped.
    form_->loadJson(testing::arrayOf(2000000));
    // Waits for the first nodes so the stop comes after some have been built.
    QTRY_VERIFY(form_->TreeView1->Items().Count() > 0);
    QVERIFY(form_->Walking());
    if (byClick) {
        QTest::mouseClick(form_->ActivityIndicator1, Qt::LeftButton);
    } else {
        QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    }
    // A plain check: the stop has taken effect by the time the click or key call returns.
    QVERIFY(!form_->Walking());
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->Panel4->isHidden());
    const std::size_t nodes = form_->TreeView1->Items().Count();
    // Below three nodes for each of the 2,000,000 records, so the walk stopped before the end.
    QVERIFY(nodes < 2000000 * 3);
    QCOMPARE(form_->StatusStrip1->FullText(), stoppedStatus(nodes));
    QVERIFY(form_->StatusStrip1->IsWarning());
    // Every node built is in the tree and has its line.
    const TreeModel& model = form_->TreeView1->Model();
    // Every node built was handed to the model, the top-level rows match the store's root
    // children, and the listing's last line belongs to the last node built, id nodes - 1: the tree
    // and the listing stopped at the same point.
    QCOMPARE(model.announcedNodes(), nodes);
    QCOMPARE(std::size_t(model.rowCount()), model.store().childCount(NodeStore::kNone));
    QCOMPARE(form_->Memo1->Lines().NodeAt(form_->Memo1->Lines().Count() - 1),
             NodeStore::Id(nodes - 1));
    // The window takes the next load as usual.
    paste(R"({"a":1})");
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("0 JSON\n  2 a:1 (integer)\n"));
}

void FormTest::emptyTextClearsAShownTree() {
    paste(testing::kRoad);
    waitForWalk();
    // The shown document's reader, kept to check that the empty paste builds no new one.
    const TJsonTextReader* reader = form_->JsonReader();
    QGuiApplication::clipboard()->clear();
    // With the clipboard empty, the Paste button clears the shown tree and listing at once,
    // without starting a walk.
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);
    QVERIFY(!form_->Walking());
    QVERIFY(!form_->TreeView1->TopItem());
    QCOMPARE(form_->Memo1->Lines().Count(), 0);
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->Panel4->isHidden());
    QCOMPARE(form_->JsonReader(), reader);

    // Over an empty tree, empty text changes nothing.
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);
    QCOMPARE(form_->JsonReader(), reader);
    QVERIFY(!form_->TreeView1->TopItem());
}

void FormTest::secondLoadReplacesTheFirst() {
    paste(testing::kRoad);
    waitForWalk();
    paste(R"([{"a":1},{"a":2}])");
    waitForWalk();
    // The second document replaces the first outright; each array element becomes a row of its
    // own, its captions prefixed with "[i]".
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("0 JSON\n"
                                                             "  2 [0].a:1 (integer)\n"
                                                             "0 JSON\n"
                                                             "  2 [1].a:2 (integer)\n"));
    QCOMPARE(listing(form_->Memo1),
             QStringList({"[[0]]", "[0].a = 1 (integer)", "[[1]]", "[1].a = 2 (integer)"}));
}

void FormTest::malformedDocumentEndsQuietly() {
    // The text breaks at the "]" inside the object under b; the walk keeps what it built up to
    // there, c included, and ends with no error box.
    paste(R"({"a":1,"b":{"c":true,]})");
    waitForWalk();
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("0 JSON\n"
                                                             "  2 a:1 (integer)\n"
                                                             "  0 b\n"
                                                             "    2 c:-1 (bool)\n"));
    // The window takes the next paste as usual.
    paste("[1]");
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()), QString("2 [0]:1 (integer)\n"));
}

void FormTest::resizeNarrowsTheListingPane_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("paneWidth");
    // An outer width of 206 keeps the 185-pixel pane; at 205 and below it narrows to a third,
    // rounded down: 205 / 3 gives 68 and 200 / 3 gives 66.
    QTest::newRow("206 leaves it") << 206 << 185;
    QTest::newRow("205 narrows to a third") << 205 << 68;
    QTest::newRow("200 narrows to a third") << 200 << 66;
}

void FormTest::resizeNarrowsTheListingPane() {
    QFETCH(int, width);
    QFETCH(int, paneWidth);
    setOuterSize(QSize(width, form_->frameGeometry().height()));
    QCOMPARE(form_->Panel2->width(), paneWidth);
    const int client = form_->width();
    // The pane sits flush with the client's right edge, the splitter just left of it, and the tree
    // fills what is left less 3 pixels, never below 0.
    QCOMPARE(form_->Panel2->geometry().right(), client - 1);
    QCOMPARE(form_->Splitter1->geometry().right(), client - paneWidth - 1);
    QCOMPARE(form_->TreeView1->width(), std::max(0, client - paneWidth - 3));
}

void FormTest::splitterRules_data() {
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("result");
    // With the arguments 554, 3 and 30: a request of 30 or less collapses the pane to 0, 31 is
    // kept, and 1000 is cut to 554 - 33 = 521 so the tree keeps 30 pixels.
    QTest::newRow("31 stays") << 31 << 31;
    QTest::newRow("30 collapses") << 30 << 0;
    QTest::newRow("5 collapses") << 5 << 0;
    QTest::newRow("tree keeps 30") << 1000 << 554 - 33;
}

void FormTest::splitterRules() {
    QFETCH(int, requested);
    QFETCH(int, result);
    QCOMPARE(splitterPaneWidth(requested, 554, 3, 30), result);
}

void FormTest::splitterDrag() {
    TSplitter* splitter = form_->Splitter1;
    // Presses at x 1 on the splitter, moves by dx and releases there; with cancel, Escape comes
    // between the move and the release.
    auto drag = [&](int dx, bool cancel) {
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
        QTest::mouseMove(splitter, QPoint(1 + dx, 10));
        if (cancel) {
            QTest::keyClick(splitter, Qt::Key_Escape);
        }
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(1 + dx, 10));
    };
    // Moving the splitter 50 pixels left widens the pane from 185 to 235.
    drag(-50, false);
    QCOMPARE(form_->Panel2->width(), 235);
    QCOMPARE(form_->Splitter1->geometry().right(), form_->width() - 235 - 1);
    // The cancelled drag leaves the pane at 235.
    drag(-50, true);
    QCOMPARE(form_->Panel2->width(), 235);
    drag(235 - 31, false);
    QCOMPARE(form_->Panel2->width(), 31);
    // 204 pixels right leaves the smallest pane kept, 31; one pixel more asks for 30, which
    // collapses it to 0 and gives the tree the whole width less the splitter.
    drag(1, false);
    QCOMPARE(form_->Panel2->width(), 0);
    QCOMPARE(form_->TreeView1->width(), form_->width() - 3);
    // A collapsed pane stays collapsed when the window is resized.
    form_->resize(form_->width() - 100, form_->height());
    QCOMPARE(form_->Panel2->width(), 0);
    // However far the splitter goes left, the tree keeps 30 pixels.
    drag(-5000, false);
    QCOMPARE(form_->TreeView1->width(), 30);
}

void FormTest::busyPanelPlace_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("place");
    // The place fits the 200 x 70 panel centred on the outer size, rounded down: (571 - 200) / 2 =
    // 185.5 gives 185, (331 - 70) / 2 = 130.5 gives 130, and at 150 wide (150 - 200) / 2 = -25
    // leaves the panel past the left edge rather than clamped.
    QTest::newRow("571 x 331") << QSize(571, 331) << QPoint(185, 130);
    QTest::newRow("150 wide") << QSize(150, 331) << QPoint(-25, 130);
}

void FormTest::busyPanelPlace() {
    QFETCH(QSize, outer);
    QFETCH(QPoint, place);
    QCOMPARE(tarvo::busyPanelPlace(outer.width(), outer.height()), place);
}

void FormTest::busyPanelCentredWhileLoading() {
    setOuterSize(QSize(571, 331));
    // A document big enough to be still loading when the panel is looked at.
    form_->loadJson(testing::arrayOf(200000));
    QVERIFY(form_->Walking());
    QVERIFY(form_->Panel4->isVisible());
    QCOMPARE(form_->Panel4->pos(), QPoint(185, 130));
    QCOMPARE(form_->Panel4->size(), QSize(200, 70));
    QVERIFY(!form_->SpeedButton1->isEnabled());
    QVERIFY(!form_->SpeedButton2->isEnabled());
    // Only the two load buttons are disabled during the walk; the tree stays enabled.
    QVERIFY(form_->TreeView1->isEnabled());
    // The indicator moves while the walk goes on, and resizing leaves the panel in place.
    const int frame = form_->ActivityIndicator1->Frame();
    QTRY_VERIFY(form_->ActivityIndicator1->Frame() != frame);
    form_->resize(400, 300);
    QCOMPARE(form_->Panel4->pos(), QPoint(185, 130));
    waitForWalk();
    QCOMPARE(form_->TreeView1->model()->rowCount(), 200001);
}

void FormTest::errorBoxText_data() {
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("text");
    // Wraps any value as an exception pointer, the int 42 included, so one column holds every kind
    // of failure.
    auto of = [](auto error) { return std::make_exception_ptr(error); };
    // A stop is added when the message ends in a letter, a digit or "?", non-ASCII letters
    // included, and not after ".", "!", ")" or a space; an empty message stays empty.
    QTest::newRow("letter gains a stop")
        << of(Exception("Cannot open file")) << "Cannot open file.";
    QTest::newRow("digit gains a stop") << of(std::runtime_error("code 5")) << "code 5.";
    QTest::newRow("question mark gains a stop") << of(Exception("why?")) << "why?.";
    QTest::newRow("full stop stays") << of(Exception("Done.")) << "Done.";
    QTest::newRow("bang stays") << of(Exception("Stop!")) << "Stop!";
    QTest::newRow("bracket stays") << of(Exception("(x)")) << "(x)";
    QTest::newRow("space stays") << of(Exception("end ")) << "end ";
    QTest::newRow("empty stays empty") << of(Exception("")) << "";
    QTest::newRow("non-ASCII gains a stop") << of(Exception("caf\xc3\xa9")) << "caf\u00e9.";
    // A thrown value that is not an exception gives empty text.
    QTest::newRow("not an exception") << of(42) << "";
}

void FormTest::errorBoxText() {
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, text);
    QCOMPARE(errorBoxMessage(failure), text);
}

void FormTest::failingHandlerShowsTheBoxAndLeavesTheWindow() {
    paste(testing::kRoad);
    waitForWalk();
    const QString shown = treeOutline(form_->TreeView1->Model());
    const QString path = dir_.filePath("bad.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // {"a":" is six bytes, offsets 0 to 5, so the invalid byte sits at offset 6, the offset the
    // message names.
    file.write("{\"a\":\"\xff\"}");
    file.close();
    testing::BoxSeen seen;
    // Armed before chooseFile, whose own watcher answers the file dialog; this one waits for a
    // QMessageBox, which the file dialog is not, so each watcher gets its own window.
    testing::closeNextBox(seen);
    chooseFile(path);
    QTRY_COMPARE(seen.title, QString("Tarvo"));
    QCOMPARE(seen.text, "Cannot decode file \"" + path +
                            "\". No mapping for the Unicode character exists in the target "
                            "multi-byte code page. The first invalid byte is at offset 6.");
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The document loaded before stays: the same outline, kRoad's 5 listing lines, the buttons
    // enabled and no busy panel.
    QCOMPARE(treeOutline(form_->TreeView1->Model()), shown);
    QCOMPARE(form_->Memo1->Lines().Count(), 5);
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->Panel4->isHidden());
}

void FormTest::fileFailingLateChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("offset");  // of the first byte that does not decode
    // The records as UTF-8. The first case puts one byte that never decodes ten bytes before the
    // end, at offset records.size() - 10. The second widens each byte to a little-endian UTF-16
    // unit after the FF FE mark and adds one lone byte, so the first byte that cannot decode is
    // the last, at size - 1.
    const QByteArray records = QString::fromStdU16String(testing::arrayOf(400000)).toUtf8();
    QByteArray invalid = records;
    invalid.insert(invalid.size() - 10, "\xff");
    QByteArray oddUtf16("\xFF\xFE");
    for (const char c : records) {
        oddUtf16 += c;
        oddUtf16 += '\0';
    }
    oddUtf16 += '\0';
    QTest::newRow("invalid UTF-8 near the end") << invalid << records.size() - 10;
    QTest::newRow("odd UTF-16 byte count") << oddUtf16 << oddUtf16.size() - 1;
}

// The file is read on the worker while the busy state shows; when it turns out not to
// decode, the tree, the listing and the readers stay as they were.
void FormTest::fileFailingLateChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, offset);
    paste(testing::kRoad);
    waitForWalk();
    const QString shown = treeOutline(form_->TreeView1->Model());
    const QStringList lines = listing(form_->Memo1);
    const TJsonTextReader* jsonReader = form_->JsonReader();
    const TTextReader* stringReader = form_->StringReader();
    const QString path = dir_.filePath("late.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    testing::BoxSeen seen;
    testing::closeNextBox(seen);
    chooseFile(path);
    // The busy state starts while the worker reads, so the walk is reported and the load buttons
    // are off before any decode error.
    QVERIFY(form_->Walking());
    QVERIFY(form_->Panel4->isVisible());
    QVERIFY(!form_->SpeedButton1->isEnabled());
    QCOMPARE(treeOutline(form_->TreeView1->Model()), shown);
    waitForWalk();
    QTRY_COMPARE(seen.text, QString("Cannot decode file \"%1\". No mapping for the Unicode "
                                    "character exists in the target multi-byte code page. The "
                                    "first invalid byte is at offset %2.")
                                .arg(path)
                                .arg(offset));
    QCOMPARE(treeOutline(form_->TreeView1->Model()), shown);
    QCOMPARE(listing(form_->Memo1), lines);
    // The same reader objects as before: the failed file built none in their place.
    QCOMPARE(form_->JsonReader(), jsonReader);
    QCOMPARE(form_->StringReader(), stringReader);
}

void FormTest::fileWithEachByteOrderMark_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A comment ended by a line break: the member after it shows only if line breaks stay.
    const QString text = QString::fromUtf8("{\"a\":\"\u00e9\", // note\r\n\"b\":2}\r\n");
    QByteArray le;
    QByteArray be;
    for (const QChar c : text) {
        // Each QChar is one UTF-16 code unit; little-endian puts its low byte first, big-endian
        // its high byte first.
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    // All four encodings of the same text must give the same tree, with é decoded and the member
    // after the comment present.
    QTest::newRow("no mark") << text.toUtf8();
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + le;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + be;
}

void FormTest::fileWithEachByteOrderMark() {
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath("doc.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    chooseFile(path);
    waitForWalk();
    QCOMPARE(treeOutline(form_->TreeView1->Model()),
             QString::fromUtf8("0 JSON\n  1 a:\u00e9 (string)\n  2 b:2 (integer)\n"));
}

void FormTest::missingFileDoesNothing() {
    paste(testing::kRoad);
    waitForWalk();
    const TJsonTextReader* reader = form_->JsonReader();
    chooseFile(dir_.filePath("missing.json"));
    // A missing file starts no walk, keeps the old reader and the 5 listing lines, and shows no
    // box.
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->JsonReader(), reader);
    QCOMPARE(form_->Memo1->Lines().Count(), 5);
    QVERIFY(!QApplication::activeModalWidget());
}

void FormTest::fileWithNothingToLoadLeavesTheTree_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n\n\n");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("mixed breaks after the UTF-8 mark") << QByteArray("\xEF\xBB\xBF\n\r\r\n\n\r");
    // The length 8 is given because the bytes hold NULs, which would end a plain C string early.
    QTest::newRow("UTF-16 BE breaks") << QByteArray("\xFE\xFF\0\r\0\n\0\n", 8);
}

// A file whose text is empty once its line breaks are left out loads nothing: once the
// worker has read it, the busy state ends and the tree, the listing and the readers stay as
// they were.
void FormTest::fileWithNothingToLoadLeavesTheTree() {
    QFETCH(QByteArray, bytes);
    paste(testing::kRoad);
    waitForWalk();
    const TJsonTextReader* reader = form_->JsonReader();
    const QString shown = treeOutline(form_->TreeView1->Model());
    const QString path = dir_.filePath("nothing.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    chooseFile(path);
    waitForWalk();
    QCOMPARE(form_->JsonReader(), reader);
    QCOMPARE(treeOutline(form_->TreeView1->Model()), shown);
    QCOMPARE(form_->Memo1->Lines().Count(), 5);
}

void FormTest::fileExistsFollowsLinks() {
    const QString file = dir_.filePath("file.json");
    QFile(file).open(QIODevice::WriteOnly);
    // Links to the file, to the folder, to a name that does not exist, and to the first link,
    // making a two-step chain.
    QVERIFY(QFile::link(file, dir_.filePath("to-file")));
    QVERIFY(QFile::link(dir_.path(), dir_.filePath("to-folder")));
    QVERIFY(QFile::link(dir_.filePath("gone"), dir_.filePath("dangling")));
    QVERIFY(QFile::link(dir_.filePath("to-file"), dir_.filePath("to-link")));
    const std::pair<const char*, bool> cases[] = {{"file.json", true}, {"to-file", true},
                                                  {"to-link", true},   {"to-folder", false},
                                                  {"dangling", false}, {"missing", false}};
    // FileExists is true only where the links lead in the end to a regular file; a folder, a
    // dangling link and a missing name give false.
    for (const auto& [name, exists] : cases) {
        QVERIFY2(FileExists(dir_.filePath(name).toStdString()) == exists, name);
    }
    QVERIFY(!FileExists(dir_.path().toStdString()));
}

void FormTest::walkGoesOnUnderAnErrorBox() {
    // Long enough to be running still when the box shows on a busy machine.
    form_->loadJson(testing::arrayOf(1000000));
    // The box stays open until the walk has ended, which it can only do if the steps are
    // applied inside the box's own event loop.
    bool walkingWhenShown = false;
    // When the box opens, notes whether the walk is still running, then polls every 5 ms and
    // closes the box only once the walk has ended; the poll timer is a child of the box and goes
    // with it.
    testing::whenModal<QMessageBox>([&](QMessageBox* box) {
        walkingWhenShown = form_->Walking();
        auto* poll = new QTimer(box);
        connect(poll, &QTimer::timeout, box, [this, box] {
            if (!form_->Walking()) {
                box->accept();
            }
        });
        poll->start(5);
    });
    // The box is modal, so this call returns only after the box closes; by then the walk has ended
    // inside the box's loop.
    runHandler(form_.get(), [] { throw Exception("Shown during a walk"); });
    QVERIFY(walkingWhenShown);
    QVERIFY(!form_->Walking());
    // All 1,000,001 rows: the walk ran to its end rather than being cut off by the box.
    QCOMPARE(form_->TreeView1->model()->rowCount(), 1000001);
}

void FormTest::closingDuringALongLoad() {
    form_->loadJson(testing::arrayOf(300000, testing::kWideRecord));
    // Waits until rows are shown so the paste and the close come in the middle of the walk.
    QTRY_VERIFY(form_->TreeView1->model()->rowCount() > 0);
    QVERIFY(form_->Walking());

    // A paste while the walk runs is ignored.
    const TJsonTextReader* reader = form_->JsonReader();
    paste(testing::kRoad);
    // The same reader: the paste started no new load.
    QCOMPARE(form_->JsonReader(), reader);
    QVERIFY(form_->Walking());

    // The window is closed and destroyed with the walk still running; nothing is checked after
    // that, so passing means the teardown ends without a hang or crash.
    form_->close();
    form_.reset();
}

void FormTest::startUpFailureShowsTheBoxWithoutTheWindow() {
    // The window from init goes first, so the only window in play is the one runMainWindow is
    // asked to build.
    form_.reset();
    testing::BoxSeen seen;
    testing::closeNextBox(seen);
    // The factory throws: runMainWindow shows the error box, with a stop added to the message, and
    // still returns 0.
    const int code = runMainWindow(
        []() -> std::unique_ptr<QWidget> { throw Exception("The window could not be built"); });
    QCOMPARE(code, 0);
    QCOMPARE(seen.title, QString("Tarvo"));
    QCOMPARE(seen.text, QString("The window could not be built."));

    // A window that closes normally ends with 0 and no box.
    QWidget* shown = nullptr;
    // Runs once runMainWindow's event loop has started, by which time the factory has set shown;
    // closing the only window ends that loop.
    QTimer::singleShot(0, [&] { shown->close(); });
    const int normal = runMainWindow([&] {
        auto window = std::make_unique<QWidget>();
        shown = window.get();
        return window;
    });
    QCOMPARE(normal, 0);
}

QTEST_MAIN(FormTest)
#include "tst_form.moc"
