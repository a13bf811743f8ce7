// The listing as assistive technology reads it: its lines joined by "\n" through the text
// interface, lines and words around an offset, the caret and the selection as offsets both
// ways, character places on the screen, and offsets that stay right as a document's lines
// arrive, are cleared and are preceded by plain lines.
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "load/document.h"
#include "load/qt_glue.h"
#include "ui/memo.h"

using namespace tarvo;

namespace {

// A document whose loads run their slices on this thread's event loop.
struct TestDocument : Document {
    TestDocument() : Document(postTo(qApp)) {}

    // Opens the text as the document's source and spins the event loop until loading() turns
    // false, so the posted slices run inside this call; it returns false if loading still holds
    // after 60 seconds, which makes a caller's QVERIFY fail rather than hang.
    bool load(std::u16string text) {
        open(DocumentSource::text(std::move(text)));
        return QTest::qWaitFor([this] { return !loading(); }, 60000);
    }
};

// Goes through QAccessible as a screen reader would; null comes back when no interface exists for
// the widget or it has no text interface, so each test checks the result before using it.
QAccessibleTextInterface* textOf(TMemo& memo) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&memo);
    return iface ? iface->textInterface() : nullptr;
}

// Reads the lines back through the memo's own list, so a test can join them with '\n' and compare
// that with what the text interface reports.
QStringList linesOf(TMemo& memo) {
    QStringList lines;
    for (int i = 0; i < memo.Lines().Count(); ++i) {
        lines << memo.Lines().Strings(i);
    }
    return lines;
}

// Lines of 0 to 12 characters, so line starts fall on no regular pattern.
std::u16string objectOfKeys(int keys) {
    // Each key is i % 13 letters k followed by i, and every third value is the string "s": i = 0
    // gives "0":"s", i = 2 gives ,"kk2":1 and i = 3 gives ,"kkk3":"s".
    std::u16string text = u"{";
    for (int i = 0; i < keys; ++i) {
        text += (i ? u",\"" : u"\"") + QString(i % 13, u'k').toStdU16String() +
                QString::number(i).toStdU16String() + u"\":" + (i % 3 ? u"1" : u"\"s\"");
    }
    return text + u"}";
}

}  // namespace

// Registers the boundary enum with the meta-type system, which QTest::addColumn needs before a
// data row can carry it.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class MemoAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roleNameAndStates();
    void textJoinsTheLines_data();
    void textJoinsTheLines();
    void textAroundAnOffset_data();
    void textAroundAnOffset();
    void caretAndSelectionAsOffsets();
    void offsetsSetTheCaretAndSelection();
    void characterPlacesOnTheScreen();
    void offsetsFollowADocumentsLines();

private:
    // Shared by every test function; only offsetsFollowADocumentsLines lists it.
    TestDocument document_;  // outlives the listing that lists it
    std::unique_ptr<TMemo> memo_;
};

// Every test starts from a fresh memo holding "ab", "", "name = x (string)" and "[pos]", which
// joined by '\n' make the 27-character text the tests below read; it is shown and focused so key
// clicks reach it and the focused state holds.
void MemoAccessibleTest::init() {
    memo_ = std::make_unique<TMemo>();
    memo_->resize(300, 200);
    for (const char* line : {"ab", "", "name = x (string)", "[pos]"}) {
        memo_->Lines().Add(QString::fromUtf8(line));
    }
    memo_->show();
    QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
    memo_->setFocus();
}

void MemoAccessibleTest::cleanup() {
    memo_.reset();
}

// The listing reports the editable-text role while its state says read-only, multi-line and with
// selectable text; focused holds because init() gave it focus.
void MemoAccessibleTest::roleNameAndStates() {
    memo_->setAccessibleName("Listing");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(memo_.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QString("Listing"));
    const QAccessible::State state = iface->state();
    QVERIFY(state.readOnly);
    QVERIFY(state.multiLine);
    QVERIFY(state.selectableText);
    QVERIFY(state.focused);
}

void MemoAccessibleTest::textJoinsTheLines_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    // "ab\n\nname = x (string)\n[pos]": lines start at 0, 3, 4 and 22.
    QTest::newRow("all") << 0 << 27 << "ab\n\nname = x (string)\n[pos]";
    QTest::newRow("first line") << 0 << 2 << "ab";
    QTest::newRow("a break") << 2 << 3 << "\n";
    // Offsets 1 to 6 take the 'b', both breaks around the empty line and the first two letters of
    // "name".
    QTest::newRow("over an empty line") << 1 << 6 << "b\n\nna";
    QTest::newRow("inside a line") << 11 << 12 << "x";
    QTest::newRow("last line") << 22 << 27 << "[pos]";
    QTest::newRow("empty range") << 5 << 5 << "";
    QTest::newRow("end past the text") << 20 << 1000 << ")\n[pos]";
}

void MemoAccessibleTest::textJoinsTheLines() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QAccessibleTextInterface* iface = textOf(*memo_);
    QVERIFY(iface);
    // Checked in every row so that each slice is read against the same 27-character text.
    QCOMPARE(iface->characterCount(), 27);
    QCOMPARE(iface->text(start, end), text);
}

void MemoAccessibleTest::textAroundAnOffset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<int>("where");  // -1 before, 0 at, 1 after
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const auto line = QAccessible::LineBoundary;
    const auto word = QAccessible::WordBoundary;
    const auto character = QAccessible::CharBoundary;
    // Offset 4 is the first character of "name = x (string)"; a line's text includes its trailing
    // break, so the range ends at 22, past the '\n' at 21.
    QTest::newRow("line at its start") << 4 << line << 0 << "name = x (string)\n" << 4 << 22;
    // Offset 21 is that break itself, and it still belongs to the line it ends.
    QTest::newRow("line at its break") << 21 << line << 0 << "name = x (string)\n" << 4 << 22;
    // The last line has no break, and offset 27, equal to the character count, still finds it.
    QTest::newRow("last line at the end") << 27 << line << 0 << "[pos]" << 22 << 27;
    QTest::newRow("empty line") << 3 << line << 0 << "\n" << 3 << 4;
    QTest::newRow("line before") << 10 << line << -1 << "\n" << 3 << 4;
    QTest::newRow("line after") << 10 << line << 1 << "[pos]" << 22 << 27;
    // Nothing exists on the asked side, so the text is empty and both ends are -1.
    QTest::newRow("no line before the first") << 1 << line << -1 << "" << -1 << -1;
    QTest::newRow("no line after the last") << 23 << line << 1 << "" << -1 << -1;
    QTest::newRow("paragraph is a line")
        << 12 << QAccessible::ParagraphBoundary << 0 << "name = x (string)\n"
        << 4 << 22;
    QTest::newRow("word at") << 6 << word << 0 << "name" << 4 << 8;
    // Offset 16 is the 'r' of "string"; the word stops at the parentheses, giving 14 to 20.
    QTest::newRow("word at in parentheses") << 16 << word << 0 << "string" << 14 << 20;
    QTest::newRow("character at") << 11 << character << 0 << "x" << 11 << 12;
    QTest::newRow("character before a line") << 4 << character << -1 << "\n" << 3 << 4;
    // The character after offset 1, the 'b', is the break at 2.
    QTest::newRow("character after") << 1 << character << 1 << "\n" << 2 << 3;
}

void MemoAccessibleTest::textAroundAnOffset() {
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(int, where);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QAccessibleTextInterface* iface = textOf(*memo_);
    QVERIFY(iface);
    // Starting both outputs at -5 lets the "no line" rows prove the interface wrote -1 rather than
    // leaving them untouched.
    int from = -5;
    int to = -5;
    const QString got = where < 0   ? iface->textBeforeOffset(offset, boundary, &from, &to)
                        : where > 0 ? iface->textAfterOffset(offset, boundary, &from, &to)
                                    : iface->textAtOffset(offset, boundary, &from, &to);
    QCOMPARE(got, text);
    QCOMPARE(from, start);
    QCOMPARE(to, end);
}

void MemoAccessibleTest::caretAndSelectionAsOffsets() {
    QAccessibleTextInterface* iface = textOf(*memo_);
    QVERIFY(iface);
    QCOMPARE(iface->cursorPosition(), 0);
    QCOMPARE(iface->selectionCount(), 0);
    QTest::keyClick(memo_.get(), Qt::Key_Down);
    QTest::keyClick(memo_.get(), Qt::Key_Down);
    QTest::keyClick(memo_.get(), Qt::Key_Right);
    QCOMPARE(iface->cursorPosition(), 5);
    QTest::keyClick(memo_.get(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(memo_->caret().line, 3);
    QCOMPARE(iface->cursorPosition(), 22 + memo_->caret().column);
    QCOMPARE(iface->selectionCount(), 1);
    int start = -1;
    int end = -1;
    // selection(0, ...) writes the first selection's ends; the anchor stays at 5, where Shift+Down
    // began.
    iface->selection(0, &start, &end);
    QCOMPARE(start, 5);
    QCOMPARE(end, iface->cursorPosition());
    QCOMPARE(iface->text(start, end), memo_->selectedText());
    // A selection made upwards runs from the caret to the anchor.
    QTest::keyClick(memo_.get(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(memo_.get(), Qt::Key_Up, Qt::ShiftModifier);
    iface->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 5);
}

void MemoAccessibleTest::offsetsSetTheCaretAndSelection() {
    QAccessibleTextInterface* iface = textOf(*memo_);
    QVERIFY(iface);
    iface->setCursorPosition(9);
    QCOMPARE(memo_->caret(), (MemoPos{2, 5}));
    QCOMPARE(memo_->anchor(), memo_->caret());
    iface->setSelection(0, 1, 6);
    QCOMPARE(memo_->selectedText(), QString("b\n\nna"));
    // Setting a selection leaves the caret at its end offset.
    QCOMPARE(iface->cursorPosition(), 6);
    iface->removeSelection(0);
    QCOMPARE(memo_->selectedText(), QString());
    // End 1000 is cut to the text's end, so the selection is the whole last line.
    iface->addSelection(22, 1000);
    QCOMPARE(memo_->selectedText(), QString("[pos]"));
}

void MemoAccessibleTest::characterPlacesOnTheScreen() {
    QAccessibleTextInterface* iface = textOf(*memo_);
    QVERIFY(iface);
    // characterRect returns screen coordinates, which is why the viewport check below maps the
    // rect back with mapFromGlobal.
    const QRect a = iface->characterRect(0);
    const QRect b = iface->characterRect(1);
    const QRect n = iface->characterRect(4);
    QVERIFY(a.isValid());
    QCOMPARE(b.top(), a.top());
    // The second character starts where the first ends, allowing one pixel of rounding.
    QVERIFY(qAbs(b.left() - (a.right() + 1)) <= 1);
    QCOMPARE(n.top(), a.top() + 2 * memo_->fontMetrics().lineSpacing());
    QVERIFY(memo_->viewport()->rect().contains(memo_->viewport()->mapFromGlobal(n.center())));
    // The center of each offset's rect maps back to that offset, including 23 inside "[pos]".
    for (int offset : {0, 1, 4, 11, 23}) {
        QCOMPARE(iface->offsetAtPoint(iface->characterRect(offset).center()), offset);
    }
    // A point far outside the widget gives -1.
    QCOMPARE(iface->offsetAtPoint(QPoint(-10000, -10000)), -1);
}

// Lines arrive a slice at a time, across many of the places where line starts are kept;
// every offset reads back what the lines joined hold.
void MemoAccessibleTest::offsetsFollowADocumentsLines() {
    // Listing the document keeps init()'s four plain lines, so the count stays 27 until a load
    // adds the document's lines.
    TestDocument& document = document_;
    memo_->Lines().List(document);
    QAccessibleTextInterface* iface = textOf(*memo_);
    QVERIFY(iface);
    QCOMPARE(iface->characterCount(), 27);
    // Waiting for the load means every slice has been appended before any offset is checked.
    QVERIFY(document.load(objectOfKeys(5000)));
    QString joined = linesOf(*memo_).join(u'\n');
    QCOMPARE(iface->characterCount(), joined.size());
    QCOMPARE(iface->text(0, iface->characterCount()), joined);
    // Stepping by 97 samples offsets across the whole text without reading each one.
    for (int offset = 0; offset < joined.size(); offset += 97) {
        QCOMPARE(iface->text(offset, offset + 1), joined.mid(offset, 1));
        int start = -1;
        int end = -1;
        const QString line = iface->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        // The line found at an offset must match the joined text over its range, contain the
        // offset and start at the text's start or just after a break.
        QCOMPARE(joined.mid(start, end - start), line);
        QVERIFY(start <= offset && offset < end);
        QVERIFY(start == 0 || joined[start - 1] == u'\n');
    }

    // A plain line comes before the document's lines.
    memo_->Lines().Add("more");
    joined = linesOf(*memo_).join(u'\n');
    QCOMPARE(iface->characterCount(), joined.size());
    // Reads the last 30 characters, whose offsets all shifted when the plain line went in ahead of
    // them.
    QCOMPARE(iface->text(joined.size() - 30, joined.size()), joined.right(30));

    // A second load; the count and the full text are checked again against the lines the memo now
    // holds.
    QVERIFY(document.load(u"[1]"));
    joined = linesOf(*memo_).join(u'\n');
    QCOMPARE(iface->characterCount(), joined.size());
    QCOMPARE(iface->text(0, joined.size()), joined);
    memo_->Lines().Clear();
    document.clear();
    // With the plain lines and the document both cleared the text is empty, and text(0, 10) gives
    // an empty string.
    QCOMPARE(iface->characterCount(), 0);
    QCOMPARE(iface->text(0, 10), QString());
}

QTEST_MAIN(MemoAccessibleTest)
#include "tst_memo_accessible.moc"
