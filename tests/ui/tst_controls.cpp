// The controls as they are drawn: the tree's connecting lines, its sideways scrolling for
// long captions, control characters shown as marks in the tree and the listing, and the
// busy indicator's dots against the palette.
#include <QScrollBar>
#include <QTest>

#include "load/qt_glue.h"
#include "ui/activity_indicator.h"
#include "ui/memo.h"
#include "ui/tree_view.h"

using namespace tarvo;

namespace {

// Whether any pixel of `area` differs from `background`.
bool drawnIn(const QImage& image, const QRect& area, QRgb background) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != background) {
                return true;
            }
        }
    }
    return false;
}

// The darkest grey drawn in the columns from `left` to `right` of `area`.
int darkest(const QImage& image, const QRect& area, qreal left, qreal right) {
    int darkest = 255;
    const QRect inside =
        QRect(QPoint(qCeil(left), area.top()), QPoint(qFloor(right), area.bottom()))
            .intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    return darkest;
}

// The leftmost column of `area` with anything drawn.
int firstDrawn(const QImage& image, const QRect& area) {
    for (int x = area.left(); x <= area.right(); ++x) {
        if (darkest(image, area, x, x) < 255) {
            return x;
        }
    }
    return -1;
}

void useBlackOnWhite(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    widget.setPalette(palette);
}

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void treeDrawsConnectingLines_data();
    void treeDrawsConnectingLines();
    void longCaptionScrollsSideways();
    void widthFollowsTheRowsShown();
    void treeShowsControlCharactersAsMarks();
    void listingShowsControlCharactersAsMarks();
    void indicatorDotsInTheTextColour();
};

void ControlsTest::treeDrawsConnectingLines_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("below");
    // Rows as shown: 0 "[0]:1", 1 "JSON" (expanded), 2 "a:1", 3 "b:2", 4 "[2]:3".
    QTest::newRow("first root, no line above") << 0 << 0 << false << true;
    QTest::newRow("root with children") << 1 << 0 << true << true;
    QTest::newRow("root line passes a child") << 2 << 0 << true << true;
    QTest::newRow("first child") << 2 << 1 << true << true;
    QTest::newRow("last child") << 3 << 1 << true << false;
    QTest::newRow("last root") << 4 << 0 << true << false;
}

// Each row's cell joins the node to the line of its siblings, and the line of a parent with
// more siblings runs on past its children, as on the roots.
void ControlsTest::treeDrawsConnectingLines() {
    QFETCH(int, row);
    QFETCH(int, level);
    QFETCH(bool, above);
    QFETCH(bool, below);
    Document document(postTo(qApp));
    TTreeView view(document);
    TTreeNodes items = view.Items();
    items.AddChildValue({}, u"[0]", u"1", ValueKind::Integer);
    const TTreeNode json = items.Add({}, u"JSON");
    json.Store()->setImageIndex(json.Id(), kIconObject);
    items.AddChildValue(json, u"a", u"1", ValueKind::Integer);
    items.AddChildValue(json, u"b", u"2", ValueKind::Integer);
    items.AddChildValue({}, u"[2]", u"3", ValueKind::Integer);
    view.SetIndent(19);
    view.expand(view.Model().indexOf(json.Id()));
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage image = view.viewport()->grab().toImage();
    const QRgb background = view.palette().color(QPalette::Base).rgb();
    const QModelIndex jsonIndex = view.Model().indexOf(json.Id());
    const QModelIndex rows[] = {view.Model().index(0, 0), jsonIndex,
                                view.Model().index(0, 0, jsonIndex),
                                view.Model().index(1, 0, jsonIndex), view.Model().index(2, 0)};
    const QRect rowRect = view.visualRect(rows[row]);
    const QRect cell(level * 19, rowRect.top(), 19, rowRect.height());
    const int middleX = cell.left() + 19 / 2;
    const int middleY = cell.center().y();
    // Away from the middle, where a plus or minus box may sit.
    QCOMPARE(drawnIn(image, QRect(middleX, cell.top(), 1, 3), background), above);
    QCOMPARE(drawnIn(image, QRect(middleX, cell.bottom() - 2, 1, 3), background), below);
    const QRect toNode(cell.right() - 3, middleY - 1, 3, 3);
    QCOMPARE(drawnIn(image, toNode, background), level == 1 || row != 2);
}

// A caption wider than the tree scrolls sideways instead of being cut.
void ControlsTest::longCaptionScrollsSideways() {
    Document document(postTo(qApp));
    TTreeView view(document);
    const TTreeNode root = view.Items().Add({}, u"JSON");
    const std::u16string longText(300, u'x');
    view.Items().AddChildValue(root, u"long", longText, ValueKind::String);
    view.Items().AddChildValue(root, u"short", u"1", ValueKind::Integer);
    view.expand(view.Model().indexOf(root.Id()));
    view.resize(200, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex longRow = view.Model().index(0, 0, view.Model().index(0, 0));
    const int captionWidth = view.fontMetrics().horizontalAdvance(longRow.data().toString());
    QTRY_VERIFY(view.horizontalScrollBar()->maximum() > 0);
    QVERIFY(view.horizontalScrollBar()->isVisible());
    QVERIFY(view.visualRect(longRow).width() > captionWidth);

    // Scrolled to the end, the caption's end is in view.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    const QRect scrolled = view.visualRect(longRow);
    QVERIFY(scrolled.right() >= view.viewport()->width() - 1);
    QVERIFY(scrolled.right() - captionWidth < view.viewport()->width());

    // Moving to a row whose start is in view leaves the view where it is; moving to one whose
    // start is scrolled away brings the start back.
    view.horizontalScrollBar()->setValue(10);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(60, scrolled.center().y()));
    QCOMPARE(view.currentIndex(), longRow);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.currentIndex(), longRow.siblingAtRow(1));
    QCOMPARE(view.horizontalScrollBar()->value(), 10);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.currentIndex(), longRow);
    const int start = view.visualRect(longRow).left();
    QVERIFY(start >= 0 && start < view.viewport()->width());

    // A new document starts narrow again.
    view.Items().Clear();
    view.Items().Add({}, u"JSON");
    QTRY_COMPARE(view.horizontalScrollBar()->maximum(), 0);
}

// Only the rows laid out count toward the scrolled width, so a big tree is never measured
// whole; once a long row has been shown the width stays.
void ControlsTest::widthFollowsTheRowsShown() {
    Document document(postTo(qApp));
    TTreeView view(document);
    TTreeNodes items = view.Items();
    for (int i = 0; i < 500; ++i) {
        items.AddChildValue({}, u"short", u"1", ValueKind::Integer);
    }
    const std::u16string longText(300, u'x');
    items.AddChildValue({}, u"long", longText, ValueKind::String);
    view.resize(200, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(20);
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);

    view.scrollToBottom();
    QTRY_VERIFY(view.horizontalScrollBar()->maximum() > 0);
    const int maximum = view.horizontalScrollBar()->maximum();
    view.scrollToTop();
    QTest::qWait(20);
    QCOMPARE(view.horizontalScrollBar()->maximum(), maximum);
}

// A caption keeps to its one line whatever line breaks its value holds, and its control
// characters show as marks in a colour between the text's and the background's.
void ControlsTest::treeShowsControlCharactersAsMarks() {
    Document document(postTo(qApp));
    TTreeView view(document);
    TTreeNodes items = view.Items();
    const TTreeNode root = items.Add({}, u"JSON");
    items.AddChildValue(root, u"plain", u"one line", ValueKind::String);
    items.AddChildValue(root, u"lines", u"a\nb\r\nc\rd\u2028e", ValueKind::String);
    items.AddChildValue(root, u"v", u"\x01\x02\x03\x7f", ValueKind::String);
    // Rows measured one by one, as the delegate sizes each.
    view.setUniformRowHeights(false);
    useBlackOnWhite(view);
    const QModelIndex parent = view.Model().indexOf(root.Id());
    view.expand(parent);
    view.resize(400, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRect plain = view.visualRect(view.Model().index(0, 0, parent));
    QCOMPARE(view.visualRect(view.Model().index(1, 0, parent)).height(), plain.height());

    const QImage image = view.viewport()->grab().toImage();
    const QRect row = view.visualRect(view.Model().index(2, 0, parent));
    const QFontMetricsF metrics(view.font());
    const int left = firstDrawn(image, row);
    QVERIFY(left >= 0);
    const qreal marksStart = left + metrics.horizontalAdvance("v:");
    const qreal marksEnd = marksStart + metrics.horizontalAdvance("\\u0001\\u0002\\u0003\\u007F");
    QVERIFY2(darkest(image, row, marksStart + 2, marksEnd - 2) > 90, "the marks are dim");
    QVERIFY2(darkest(image, row, marksStart + 2, marksEnd - 2) < 255, "the marks are drawn");
    QVERIFY2(darkest(image, row, left, marksStart - 2) < 60, "the name is not");
    QVERIFY2(darkest(image, row, marksEnd + 2, row.right()) < 60, "the kind is not");
}

// A listing line shows each control character as its mark, in the room the mark takes,
// while the line's text keeps the characters.
void ControlsTest::listingShowsControlCharactersAsMarks() {
    TMemo memo;
    memo.resize(400, 100);
    useBlackOnWhite(memo);
    const QString line = QString::fromUtf16(u"s = a\tb\r\nc\x01 (string)");
    memo.Lines().Add(line);
    memo.Lines().Add("next");
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));

    const QFontMetricsF metrics(memo.font());
    const qreal start = memo.characterRect({0, 0}).left();
    auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 1; };
    QVERIFY(near(memo.characterRect({0, 5}).width(), metrics.horizontalAdvance(u'\u2192')));
    QVERIFY(near(memo.characterRect({0, 7}).width(), metrics.horizontalAdvance(u'\u21B5')));
    // The LF of a CR LF shows with its CR.
    QVERIFY(memo.characterRect({0, 8}).width() <= 1);
    const qreal afterBreak = metrics.horizontalAdvance(QString::fromUtf16(u"s = a\u2192b\u21B5"));
    QVERIFY(near(memo.characterRect({0, 9}).left(), start + afterBreak));
    QVERIFY(near(memo.characterRect({0, 10}).width(), metrics.horizontalAdvance("\\u0001")));

    const QImage image = memo.viewport()->grab().toImage();
    const QRect mark = memo.characterRect({0, 10});
    QVERIFY2(darkest(image, mark, mark.left() + 2, mark.right() - 2) > 90, "the mark is dim");
    QVERIFY2(darkest(image, mark, mark.left() + 2, mark.right() - 2) < 255, "the mark is drawn");
    const QRect name = memo.characterRect({0, 0});
    QVERIFY2(darkest(image, name, name.left(), name.right()) < 60, "the text is not");

    memo.selectAll();
    QCOMPARE(memo.selectedText(), line + "\nnext");
}

void ControlsTest::indicatorDotsInTheTextColour() {
    TActivityIndicator indicator;
    QPalette dark = indicator.palette();
    dark.setColor(QPalette::Window, QColor(48, 48, 48));
    dark.setColor(QPalette::WindowText, QColor(255, 255, 255));
    indicator.setPalette(dark);
    indicator.resize(64, 64);
    const QImage image = indicator.grab().toImage();
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            QVERIFY2(grey >= 48, "a dot darker than the background");
            light += grey == 255;
        }
    }
    QVERIFY(light > 0);
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
