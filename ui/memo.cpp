/*
 * Shows the lines a TMemoLines model gives in a read-only view with a caret, a selection from an
 * anchor to the caret, copying and a blinking caret. Lines are fetched only as far as the view
 * needs and measured in pieces of kPiece characters, so a very long line costs only what shows.
 * The model's signals keep the scroll ranges and the selection in step: inserted rows grow the
 * vertical range, a reset returns everything to the start, and a change of how values look keeps a
 * caret or anchor at a line's end at its new end. Keys and the mouse move the caret through
 * moveCaret, which scrolls it into view, restarts the blink and emits selectionChanged.
 */
#include "ui/memo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

#include "ui/memo_accessible.h"
#include "ui/node_clipboard.h"
#include "ui/shown_text.h"

namespace tarvo {
namespace {

// Long lines are measured and drawn in pieces, so a line of a million characters costs
// only the pieces in view; positions are the sum of whole pieces before them.
constexpr int kPiece = 256;
// Pixels between the viewport's edges and the text, used alike in drawing and in turning points
// into places.
constexpr int kMargin = 2;
// A line in view is measured by this many characters at most; a longer one is reckoned
// from their average width, so no line costs more than a few pieces to measure.
constexpr int kMeasured = 16 * kPiece;
// Where sideways positions stop: far below what overflows the scroll bar's int, and
// wider than any screen.
constexpr qreal kWidest = 1 << 30;

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent), lines_(new TMemoLines(this)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the vertical bar always shown, the viewport's width does not change with the number of
    // lines.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The vertical value is the index of the top line, so one step is one line; sideways values
    // are pixels.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(2 * fontMetrics().averageCharWidth());
    connect(lines_, &TMemoLines::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        updateVerticalRange();
        if (first < firstVisibleLine() + linesWithoutSidewaysBar()) {
            updateSidewaysRange();
            viewport()->update();
        }
    });
    connect(lines_, &TMemoLines::modelReset, this, &TMemo::linesReset);
    // Lines shown another way keep their places; a caret or anchor at a line's end stays
    // at its end, so a marked line stays marked whole.
    connect(lines_, &TMemoLines::valueLookChanging, this, [this] {
        caretAtEnd_ = caret_.line < lines_->Count() && caret_.column == lines_->Length(caret_.line);
        anchorAtEnd_ =
            anchor_.line < lines_->Count() && anchor_.column == lines_->Length(anchor_.line);
    });
    // Columns are kept within the new lengths: a caret at column 12 of a line now 8 long moves to
    // 8, and one that was at the end stays at the end; this relies on valueLookChanging having set
    // the flags first.
    connect(lines_, &TMemoLines::dataChanged, this, [this] {
        for (auto [pos, atEnd] :
             {std::pair{&caret_, caretAtEnd_}, std::pair{&anchor_, anchorAtEnd_}}) {
            if (pos->line < lines_->Count()) {
                const int length = static_cast<int>(lines_->Length(pos->line));
                pos->column = atEnd ? length : std::min(pos->column, length);
            }
        }
        caretX_ = xOfPos(caret_);
        desiredX_ = -1;
        updateSidewaysRange();
        viewport()->update();
        emit selectionChanged();
    });
    updateScrollRange();
    installMemoAccessible();
}

void TMemo::linesReset() {
    // A new set of lines starts with caret and anchor at the first line's start and both bars at
    // their starts.
    caret_ = anchor_ = {};
    caretX_ = 0;
    desiredX_ = -1;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit selectionChanged();
}

int TMemo::lineHeight() const {
    // At least 1, since other methods divide by it.
    return std::max(1, fontMetrics().lineSpacing());
}

int TMemo::visibleLines() const {
    // Whole lines that fit, at least 1: a viewport 202 high with a spacing of 20 gives (202 - 2) /
    // 20 = 10.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

int TMemo::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

qreal TMemo::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

// Lines that show, the last one in part, where the viewport takes the height inside the
// frame, as it does without a sideways bar.
int TMemo::linesWithoutSidewaysBar() const {
    return std::max(1, (contentsRect().height() - kMargin) / lineHeight()) + 1;
}

void TMemo::updateScrollRange() {
    updateVerticalRange();
    updateSidewaysRange();
}

void TMemo::updateVerticalRange() {
    const int page = visibleLines();
    // The range ends where the last line is at the bottom: 100 lines with a page of 10 give 0 to
    // 90.
    verticalScrollBar()->setRange(0, std::max(0, lines_->Count() - page));
    verticalScrollBar()->setPageStep(page);
}

// The sideways range covers the widest line in view and the caret. Those lines are the
// ones that show without a sideways bar, so showing the bar never hides the line it shows
// for.
void TMemo::updateSidewaysRange() {
    const int first = firstVisibleLine();
    const int last = std::min(lines_->Count(), first + linesWithoutSidewaysBar());
    // The caret's x counts only when its line is among those measured.
    qreal widest = first <= caret_.line && caret_.line < last ? caretX_ : 0;
    for (int line = first; line < last; ++line) {
        widest = std::max(widest, lineWidth(line));
    }
    const int content = static_cast<int>(std::ceil(std::min<qreal>(widest, kWidest)));
    const int width = viewport()->width();
    QScrollBar* bar = horizontalScrollBar();
    // Both margins and one pixel for the caret are added: a widest line of 500 in a viewport 400
    // wide gives 500 + 4 + 1 - 400 = 105.
    bar->setRange(0, std::max(0, content + 2 * kMargin + 1 - width));
    bar->setPageStep(width);
}

qreal TMemo::lineWidth(int line) const {
    const QString start = lines_->Strings(line, kMeasured);
    const qreal width = xOf(start, static_cast<int>(start.size()));
    const qsizetype length = lines_->Length(line);
    // A longer line is reckoned from its first kMeasured characters: a line of 40960 whose first
    // 4096 measure 28672 pixels averages 7 and is taken as 286720.
    return length <= kMeasured ? width : width / kMeasured * static_cast<qreal>(length);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TMemo::scrollContentsBy(int, int dy) {
    // Only a vertical scroll changes which lines are in view; a sideways one just repaints.
    if (dy != 0) {
        updateSidewaysRange();
    }
    viewport()->update();
}

qreal TMemo::xOf(const QString& line, int column) const {
    const QFontMetricsF metrics(font());
    qreal x = 0;
    int start = 0;
    // Whole pieces are summed and then the rest: column 600 adds the pieces at 0 and 256, then 88
    // characters from 512.
    for (; start + kPiece <= column; start += kPiece) {
        x += shownAdvance(metrics, line, start, kPiece);
    }
    return x + shownAdvance(metrics, line, start, column - start);
}

int TMemo::columnAt(const QString& line, qreal x) const {
    const QFontMetricsF metrics(font());
    const QStringView text(line);
    qreal pieceX = 0;
    int start = 0;
    // Whole pieces left of x are skipped; the last piece is never skipped, so a point past the
    // line's end lands in it and the search below clamps to the line's length.
    while (start + kPiece < text.size()) {
        const qreal width = shownAdvance(metrics, text, start, kPiece);
        if (pieceX + width > x) {
            break;
        }
        pieceX += width;
        start += kPiece;
    }
    const int end = static_cast<int>(std::min<qsizetype>(text.size(), start + kPiece));
    int best = start;
    qreal bestDistance = std::abs(pieceX - x);
    // Candidates run from the piece's start to its end, and the column whose x is nearest to x
    // wins.
    for (int column = start + 1; column <= end; ++column) {
        const qreal columnX = pieceX + shownAdvance(metrics, text, start, column - start);
        const qreal distance = std::abs(columnX - x);
        if (distance < bestDistance) {
            best = column;
            bestDistance = distance;
        } else if (columnX > x) {
            break;
        }
    }
    return best;
}

MemoPos TMemo::posAt(QPoint point) const {
    if (lines_->Count() == 0) {
        return {};
    }
    // The line comes from y and is clamped to the lines there are: y = 45 with a spacing of 20
    // gives (45 - 2) / 20 = 2 lines below the top one.
    const int line = std::clamp(firstVisibleLine() + (point.y() - kMargin) / lineHeight(), 0,
                                lines_->Count() - 1);
    const qreal x = point.x() - kMargin + horizontalOffset();
    // The column at x lies within x characters of the start (none is narrower than a
    // pixel), so only that much of a long line is fetched.
    const auto needed = static_cast<qsizetype>(std::max<qreal>(0, x)) + kPiece + 1;
    return {line, columnAt(lines_->Strings(line, needed), x)};
}

void TMemo::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const QFontMetricsF metrics(font());
    const int height = lineHeight();
    const int first = firstVisibleLine();
    // One more than visibleLines, for the partly shown line at the bottom.
    const int last = std::min(lines_->Count(), first + visibleLines() + 1);
    const qreal width = viewport()->width();
    // The selection's ends in order, whichever way it was made.
    const MemoPos from = std::min(caret_, anchor_);
    const MemoPos to = std::max(caret_, anchor_);
    const bool active = hasFocus();
    const qreal xOffset = horizontalOffset();
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    const QBrush highlight = pal.brush(group, QPalette::Highlight);
    const QColor highlightedText = pal.color(group, QPalette::HighlightedText);
    // A line is drawn a piece at a time up to the right edge, its selection with it, so a
    // line of millions of characters costs only what is in view; only that much of it is
    // fetched (no character is narrower than a pixel in a text font).
    const auto shown = static_cast<qsizetype>(xOffset + width) + kPiece;
    for (int line = first; line < last; ++line) {
        const QString text = lines_->Strings(line, shown);
        const bool wholeLine = text.size() == lines_->Length(line);
        const int top = kMargin + (line - first) * height;
        const qreal left = kMargin - xOffset;
        const bool selected = from != to && line >= from.line && line <= to.line;
        const int selStart = selected && line == from.line ? from.column : 0;
        // A line between the ends is selected as far as it was fetched.
        const int selEnd = !selected ? 0 : line == to.line ? to.column : int(text.size());
        qreal x = left;
        int start = 0;
        // Drawing stops at the viewport's right edge; the rest of the line is not touched.
        for (; start < text.size() && x < width; start += kPiece) {
            const QString piece = text.mid(start, kPiece);
            const qreal pieceWidth = shownAdvance(metrics, text, start, kPiece);
            // Pieces wholly left of the viewport are not drawn, but their widths still move x on.
            if (x + pieceWidth >= 0) {
                const auto a = std::clamp<qsizetype>(selStart - start, 0, piece.size());
                const auto b = std::clamp<qsizetype>(selEnd - start, 0, piece.size());
                const qreal x1 = x + shownAdvance(metrics, text, start, a);
                const qreal x2 = x + shownAdvance(metrics, text, start, b);
                if (a < b) {
                    painter.fillRect(QRectF(x1, top, x2 - x1, height), highlight);
                }
                // A value's control characters show as marks, which keep it on its line.
                const bool marked = hasMarks(piece);
                const ShownText shown =
                    marked ? shownText(piece, start > 0 && text[start - 1] == u'\r') : ShownText();
                const QPointF baseline(x, top + metrics.ascent());
                auto draw = [&](const QColor& colour, const QColor& background) {
                    painter.setPen(colour);
                    if (marked) {
                        drawShownText(painter, baseline, shown, markColour(colour, background));
                    } else {
                        painter.drawText(baseline, piece);
                    }
                };
                // The text is drawn in its normal colours and then again, clipped to the
                // selection, in the highlighted ones, so the colours change exactly at the
                // selection's edges.
                draw(pal.color(QPalette::Text), pal.color(QPalette::Base));
                if (a < b) {
                    painter.save();
                    painter.setClipRect(QRectF(x1, top, x2 - x1, height));
                    draw(highlightedText, highlight.color());
                    painter.restore();
                }
            }
            x += pieceWidth;
        }
        // A selection going on past the line's end covers the break as a space.
        if (selected && line != to.line && wholeLine && start >= text.size()) {
            painter.fillRect(QRectF(x, top, metrics.horizontalAdvance(u' '), height), highlight);
        }
        if (active && caretShown_ && line == caret_.line) {
            const qreal caretX = left + xOf(text, caret_.column);
            painter.fillRect(QRectF(caretX, top, 1, height), pal.color(QPalette::Text));
        }
    }
    // With no lines the caret stands at the top left.
    if (active && caretShown_ && lines_->Count() == 0) {
        painter.fillRect(QRectF(kMargin, kMargin, 1, height), pal.color(QPalette::Text));
    }
}

qreal TMemo::xOfPos(MemoPos pos) const {
    // Only the characters before the place count.
    return lines_->Count() == 0
               ? 0
               : std::min(kWidest, xOf(lines_->Strings(pos.line, pos.column), pos.column));
}

void TMemo::ensureCaretVisible() {
    caretX_ = xOfPos(caret_);
    scrollToShow(caret_.line, caretX_);
}

void TMemo::showPosition(MemoPos pos) {
    scrollToShow(pos.line, xOfPos(pos));
}

// Scrolls as little as shows `x` on `line`, as text editors do; when the place can show
// with its line's start, the line shows from its start.
void TMemo::scrollToShow(int line, qreal x) {
    const int first = firstVisibleLine();
    const int page = visibleLines();
    if (line < first) {
        verticalScrollBar()->setValue(line);
    } else if (line >= first + page) {
        verticalScrollBar()->setValue(line - page + 1);
    }
    // When the top line changed, scrollContentsBy has already set the sideways range; otherwise it
    // is set here for the line now shown.
    if (firstVisibleLine() == first) {
        updateSidewaysRange();
    }
    QScrollBar* bar = horizontalScrollBar();
    // The width left for text, less the margins and the caret's pixel, at least 1.
    const qreal room = std::max<qreal>(1, viewport()->width() - 2 * kMargin - 1);
    if (x < bar->value()) {
        // With room 400, a place at x 300 left of value 500 shows the line from its start (0); one
        // at x 900 becomes the new left edge.
        bar->setValue(x <= room ? 0 : static_cast<int>(x));
    } else if (x > bar->value() + room) {
        // A place right of the view is brought to its right edge: x 1000 with room 400 sets 600.
        bar->setValue(static_cast<int>(std::ceil(x - room)));
    }
}

QRect TMemo::characterRect(MemoPos pos) const {
    const int first = firstVisibleLine();
    // The partly shown line at the bottom still gets a rectangle; lines out of view get an empty
    // one.
    if (lines_->Count() == 0 || pos.line < first || pos.line > first + visibleLines()) {
        return {};
    }
    const QString text = lines_->Strings(pos.line, pos.column + 1);
    const qreal left = kMargin - horizontalOffset() + xOf(text, pos.column);
    const QFontMetricsF metrics(font());
    const qreal width = pos.column < text.size() ? shownAdvance(metrics, text, pos.column, 1)
                                                 : metrics.horizontalAdvance(u' ');
    return QRectF(left, kMargin + (pos.line - first) * lineHeight(), width, lineHeight())
        .toAlignedRect();
}

// The caret place nearest the point, one back when the point lies left of it.
MemoPos TMemo::characterAt(QPoint point) const {
    MemoPos pos = posAt(point);
    if (pos.column > 0 && point.x() - kMargin + horizontalOffset() < xOfPos(pos)) {
        --pos.column;
    }
    return pos;
}

void TMemo::markLine(int line) {
    // The caret goes to the line's start and the anchor to its end, so the view scrolls to show
    // the line from its start.
    anchor_ = {line, static_cast<int>(lines_->Length(line))};
    caret_ = {line, 0};
    desiredX_ = -1;
    ensureCaretVisible();
    viewport()->update();
    emit selectionChanged();
}

void TMemo::unmark() {
    anchor_ = caret_;
    viewport()->update();
    emit selectionChanged();
}

void TMemo::setSelection(MemoPos anchor, MemoPos caret) {
    // With no lines nothing changes; otherwise both places are clamped to lines and columns that
    // exist.
    if (lines_->Count() == 0) {
        return;
    }
    auto clamped = [this](MemoPos pos) {
        pos.line = std::clamp(pos.line, 0, lines_->Count() - 1);
        pos.column = std::clamp(pos.column, 0, static_cast<int>(lines_->Length(pos.line)));
        return pos;
    };
    anchor_ = clamped(anchor);
    desiredX_ = -1;
    // The caret moves keeping the clamped anchor just set.
    moveCaret(clamped(caret), true);
}

void TMemo::moveCaret(MemoPos to, bool keepAnchor) {
    caret_ = to;
    if (!keepAnchor) {
        anchor_ = to;
    }
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    emit selectionChanged();
    // caretMoved names a line only when there is one.
    if (lines_->Count() > 0) {
        emit caretMoved(caret_.line);
    }
}

void TMemo::restartBlink() {
    caretShown_ = true;
    // The caret shows at once and then turns on or off every half flash time: a flash time of 1000
    // ms toggles it every 500 ms; a zero time or no focus leaves it shown steadily.
    const int flash = QApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus()) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
}

void TMemo::timerEvent(QTimerEvent* event) {
    // Other timers, such as the base class's, go on to it.
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown_ = !caretShown_;
    viewport()->update();
}

void TMemo::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

QString TMemo::selectedText() const {
    const MemoPos from = std::min(caret_, anchor_);
    const MemoPos to = std::max(caret_, anchor_);
    if (from == to) {
        return {};
    }
    if (from.line == to.line) {
        return lines_->Strings(from.line).mid(from.column, to.column - from.column);
    }
    QString out = lines_->Strings(from.line).mid(from.column);
    for (int line = from.line + 1; line < to.line; ++line) {
        out += u'\n';
        out += lines_->Strings(line);
    }
    out += u'\n';
    out += lines_->Strings(to.line).left(to.column);
    return out;
}

void TMemo::selectAll() {
    if (lines_->Count() == 0) {
        return;
    }
    anchor_ = {};
    const int last = lines_->Count() - 1;
    caret_ = {last, static_cast<int>(lines_->Length(last))};
    ensureCaretVisible();
    viewport()->update();
    emit selectionChanged();
}

void TMemo::copy() const {
    QString text = selectedText();
    if (!text.isEmpty()) {
        copyToClipboard(std::move(text));
    }
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Copy and Select All are handled before the check for lines, so they work, doing nothing, on
    // an empty view.
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const int count = lines_->Count();
    if (count == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    auto lineLength = [this](int line) { return static_cast<int>(lines_->Length(line)); };
    // Vertical moves keep the column's x position, as text boxes do.
    auto vertical = [&](int line) {
        line = std::clamp(line, 0, count - 1);
        const QString from = lines_->Strings(caret_.line);
        if (desiredX_ < 0) {
            desiredX_ = xOf(from, caret_.column);
        }
        const qreal keep = desiredX_;
        moveCaret({line, columnAt(lines_->Strings(line), keep)}, shift);
        desiredX_ = keep;
    };
    MemoPos to = caret_;
    switch (event->key()) {
        case Qt::Key_Up:
            vertical(caret_.line - 1);
            return;
        case Qt::Key_Down:
            vertical(caret_.line + 1);
            return;
        case Qt::Key_PageUp:
            vertical(caret_.line - visibleLines());
            return;
        case Qt::Key_PageDown:
            vertical(caret_.line + visibleLines());
            return;
        case Qt::Key_Left:
            // At a line's start Left goes to the end of the line before; at the first line's start
            // the caret stays.
            if (to.column > 0) {
                --to.column;
            } else if (to.line > 0) {
                --to.line;
                to.column = lineLength(to.line);
            }
            break;
        case Qt::Key_Right:
            if (to.column < lineLength(to.line)) {
                ++to.column;
            } else if (to.line + 1 < count) {
                ++to.line;
                to.column = 0;
            }
            break;
        case Qt::Key_Home:
            // Ctrl goes to the start or end of all lines, without it to the start or end of the
            // caret's line.
            to = ctrl ? MemoPos{} : MemoPos{to.line, 0};
            break;
        case Qt::Key_End:
            to = ctrl ? MemoPos{count - 1, lineLength(count - 1)}
                      : MemoPos{to.line, lineLength(to.line)};
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // Any move but a vertical one forgets the kept x.
    desiredX_ = -1;
    moveCaret(to, shift);
}

void TMemo::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    desiredX_ = -1;
    // Shift keeps the anchor, so a click extends the selection.
    moveCaret(posAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the left button held moves the caret and keeps the anchor where the press put
    // it.
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    moveCaret(posAt(event->position().toPoint()), true);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lines_->Count() == 0) {
        return;
    }
    const MemoPos at = posAt(event->position().toPoint());
    const QString line = lines_->Strings(at.line);
    // A word is letters, digits and underscores around the point; on any other character start and
    // end stay together and nothing is selected.
    auto isWord = [&](int i) { return line[i].isLetterOrNumber() || line[i] == u'_'; };
    int start = at.column;
    int end = at.column;
    while (start > 0 && isWord(start - 1)) {
        --start;
    }
    while (end < line.size() && isWord(end)) {
        ++end;
    }
    anchor_ = {at.line, start};
    moveCaret({at.line, end}, true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &TMemo::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    // Copy is offered only with a selection, Select All only with lines to select.
    copyAction->setEnabled(caret_ != anchor_);
    menu.addSeparator();
    QAction* allAction = menu.addAction(tr("Select &All"), this, &TMemo::selectAll);
    allAction->setShortcut(QKeySequence::SelectAll);
    allAction->setEnabled(lines_->Count() > 0);
    menu.exec(event->globalPos());
}

}  // namespace tarvo
