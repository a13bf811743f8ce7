/*
 * Exposes a TMemo to assistive technology as one read-only text whose lines are joined by '\n',
 * and turns Qt's int offsets into MemoPos and back through a MemoOffsets cache. The constructor
 * ties the accessible to the lines' row insertions and resets and to the memo's selection changes.
 * The line handlers first make the cache forget offsets that may be stale, and every handler sends
 * events only while QAccessible is active. Reads of text, boundaries and the selection fetch only
 * the lines a range touches. Offsets past the int range are clamped, or reported as -1 where a
 * range is asked for.
 */
#include "ui/memo_accessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

namespace tarvo {
namespace {

// Offsets are ints: a text longer than that is read as far as an int reaches.
constexpr qint64 kMaxOffset = std::numeric_limits<int>::max();
// New lines are announced with their text up to this size; past it the announcement
// would cost more than reading the lines did, and readers fetch what they need anyway.
constexpr qint64 kAnnouncedChars = 1 << 20;

// Clamps only from above: a 64-bit offset past the int range reads as the int maximum.
int toInt(qint64 offset) {
    return static_cast<int>(std::min(offset, kMaxOffset));
}

// Returns null for any object that is not a TMemo, so Qt falls back to its other factories for it.
QAccessibleInterface* memoFactory(const QString&, QObject* object) {
    auto* memo = qobject_cast<TMemo*>(object);
    return memo ? new MemoAccessible(memo) : nullptr;
}

}  // namespace

void installMemoAccessible() {
    QAccessible::installFactory(&memoFactory);
}

MemoAccessible::MemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText),
      offsets_(memo->Lines()),
      listener_(std::make_unique<QObject>()) {
    TMemoLines* lines = &memo->Lines();
    // The connections go through listener_ rather than this, which is not a QObject; deleting
    // listener_ along with the accessible disconnects them, so no lambda runs on a deleted this.
    QObject::connect(
        lines, &TMemoLines::rowsInserted, listener_.get(),
        [this](const QModelIndex&, int first, int last) { linesInserted(first, last); });
    QObject::connect(lines, &TMemoLines::modelReset, listener_.get(), [this] { linesReset(); });
    QObject::connect(memo, &TMemo::selectionChanged, listener_.get(),
                     [this] { selectionChanged(); });
}

MemoAccessible::~MemoAccessible() = default;

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The static_cast moves the pointer to the QAccessibleTextInterface base, which under
        // multiple inheritance may sit at another address than this.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void MemoAccessible::linesInserted(int first, int last) {
    // The cached offsets from `first` on are dropped even when nobody listens, because later reads
    // would otherwise use offsets from before the insertion.
    offsets_.forgetFrom(first);
    if (!QAccessible::isActive()) {
        return;
    }
    // The new lines with the break that joins them to the text: after the text's last
    // line when they end it, before the line that follows them otherwise.
    const TMemoLines& lines = memo().Lines();
    const bool atTheEnd = last + 1 == lines.Count();
    const qint64 start = offsets_.lineStart(first) - (atTheEnd && first > 0 ? 1 : 0);
    const qint64 end = atTheEnd ? offsets_.characterCount() : offsets_.lineStart(last + 1);
    if (end - start > kAnnouncedChars || end > kMaxOffset) {
        return;
    }
    QAccessibleTextInsertEvent event(&memo(), static_cast<int>(start),
                                     text(static_cast<int>(start), static_cast<int>(end)));
    QAccessible::updateAccessibility(&event);
}

// After a reset no cached offset holds; readers get VisibleDataChanged without any text and read
// again what they need.
void MemoAccessible::linesReset() {
    offsets_.forgetFrom(0);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(&memo(), QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void MemoAccessible::selectionChanged() {
    if (!QAccessible::isActive()) {
        return;
    }
    // The caret event goes first and the selection event second; an empty selection goes out as
    // 0..0, just as selection() reports it.
    QAccessibleTextCursorEvent caret(&memo(), cursorPosition());
    QAccessible::updateAccessibility(&caret);
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    QAccessibleTextSelectionEvent selected(&memo(), start, end);
    QAccessible::updateAccessibility(&selected);
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // MemoPos compares the line first and the column second, so from and to are in order whichever
    // way the user selected.
    const MemoPos from = std::min(memo().caret(), memo().anchor());
    const MemoPos to = std::max(memo().caret(), memo().anchor());
    if (selectionIndex == 0 && from != to) {
        *startOffset = toInt(offsets_.offsetOf(from));
        *endOffset = toInt(offsets_.offsetOf(to));
    }
}

int MemoAccessible::selectionCount() const {
    return memo().caret() != memo().anchor() ? 1 : 0;
}

// The listing has one selection: adding one replaces it.
void MemoAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        memo().unmark();
    }
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        memo().setSelection(offsets_.posAt(startOffset), offsets_.posAt(endOffset));
    }
}

int MemoAccessible::cursorPosition() const {
    return toInt(offsets_.offsetOf(memo().caret()));
}

// Placing the caret is a selection with the anchor and the caret at one position, so it also drops
// any selection.
void MemoAccessible::setCursorPosition(int position) {
    const MemoPos pos = offsets_.posAt(position);
    memo().setSelection(pos, pos);
}

int MemoAccessible::characterCount() const {
    return toInt(offsets_.characterCount());
}

QString MemoAccessible::text(int startOffset, int endOffset) const {
    const TMemoLines& lines = memo().Lines();
    const qint64 start = std::max(0, startOffset);
    qint64 left = std::min<qint64>(endOffset, offsets_.characterCount()) - start;
    if (left <= 0) {
        return {};
    }
    QString out;
    out.reserve(left);
    int line = offsets_.lineAt(start);
    qint64 column = start - offsets_.lineStart(line);
    // Each pass takes the rest of the current line, fetching at most column + left characters so
    // that a long line is never built whole. It then spends one character of `left` on the '\n'
    // before going to the next line. For lines "ab" and "cd", text(1, 4) gives "b", then "\n",
    // then "c".
    while (left > 0) {
        const QString piece = lines.Strings(line, column + left).mid(column);
        out += piece;
        left -= piece.size();
        if (left > 0) {
            out += u'\n';
            --left;
            ++line;
            column = 0;
        }
    }
    return out;
}

// -1 stands for the text's end and -2 for the caret.
qint64 MemoAccessible::fromOffset(int offset) const {
    if (offset == -1) {
        return offsets_.characterCount();
    }
    if (offset == -2) {
        return cursorPosition();
    }
    return offset;
}

// A line, with the break after it, stands for a paragraph and a sentence too: listing lines
// are not prose. A character or a word is a piece of its line between two boundaries, or
// the line's break.
MemoAccessible::Range MemoAccessible::rangeAt(qint64 offset,
                                              QAccessible::TextBoundaryType boundaryType) const {
    const qint64 count = offsets_.characterCount();
    if (boundaryType == QAccessible::NoBoundary) {
        return {0, count};
    }
    const int line = offsets_.lineAt(offset);
    const qint64 start = offsets_.lineStart(line);
    const qint64 length = memo().Lines().Length(line);
    const Range wholeLine{start, std::min(count, start + length + 1)};
    if (boundaryType != QAccessible::CharBoundary && boundaryType != QAccessible::WordBoundary) {
        return wholeLine;
    }
    const qint64 column = offset - start;
    // At or past the line's end the range is the break alone; on the last line at the text's end
    // that range is empty, which textOf reports as -1.
    if (column >= length) {
        return {start + length, wholeLine.end};
    }
    // Grapheme boundaries keep a surrogate pair, or a base character with its combining marks,
    // together as one character.
    QTextBoundaryFinder finder(boundaryType == QAccessible::CharBoundary
                                   ? QTextBoundaryFinder::Grapheme
                                   : QTextBoundaryFinder::Word,
                               memo().Lines().Strings(line));
    finder.setPosition(column);
    const qint64 from = finder.isAtBoundary() ? column : finder.toPreviousBoundary();
    // toPreviousBoundary moved the finder, so it is put back at column before the search forward;
    // `from` is column itself when a piece starts there.
    finder.setPosition(column);
    return {start + from, start + finder.toNextBoundary()};
}

QString MemoAccessible::textOf(Range range, int* startOffset, int* endOffset) const {
    // An empty range, or one that ends past the int offsets, gives -1 for both offsets and no
    // text.
    if (range.start >= range.end || range.end > kMaxOffset) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = static_cast<int>(range.start);
    *endOffset = static_cast<int>(range.end);
    return text(*startOffset, *endOffset);
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    const qint64 at = fromOffset(offset);
    // An offset outside 0..count, once -1 and -2 are resolved, gives no text.
    if (at < 0 || at > offsets_.characterCount()) {
        return textOf({0, 0}, startOffset, endOffset);
    }
    return textOf(rangeAt(at, boundaryType), startOffset, endOffset);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    const qint64 at = fromOffset(offset);
    // With NoBoundary or at offset 0 there is nothing before.
    if (boundaryType == QAccessible::NoBoundary || at <= 0 || at > offsets_.characterCount()) {
        return textOf({0, 0}, startOffset, endOffset);
    }
    const Range here = rangeAt(at, boundaryType);
    // The piece before is the one that holds the character just before this piece's start. In
    // "ab\ncd", LineBoundary at 4 finds {3, 5}, then rangeAt(2) gives "ab\n".
    return textOf(here.start == 0 ? Range{0, 0} : rangeAt(here.start - 1, boundaryType),
                  startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    const qint64 at = fromOffset(offset);
    const qint64 count = offsets_.characterCount();
    if (boundaryType == QAccessible::NoBoundary || at < 0 || at >= count) {
        return textOf({0, 0}, startOffset, endOffset);
    }
    const Range here = rangeAt(at, boundaryType);
    // The piece after begins at this piece's end; there is none when this piece reaches the text's
    // end.
    return textOf(here.end >= count ? Range{0, 0} : rangeAt(here.end, boundaryType), startOffset,
                  endOffset);
}

QRect MemoAccessible::characterRect(int offset) const {
    const QRect rect = memo().characterRect(offsets_.posAt(offset));
    if (rect.isEmpty()) {
        return {};
    }
    // The memo gives the rectangle in viewport coordinates. Only its corner is mapped to the
    // screen and its size is kept; an empty rectangle means its line is out of view.
    return {memo().viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint at = memo().viewport()->mapFromGlobal(point);
    // Returns -1 when the point is outside the viewport or there is no line to hit.
    if (!memo().viewport()->rect().contains(at) || memo().Lines().Count() == 0) {
        return -1;
    }
    return toInt(offsets_.offsetOf(memo().characterAt(at)));
}

void MemoAccessible::scrollToSubstring(int startIndex, int) {
    // Scrolls as little as shows the start of the substring.
    memo().showPosition(offsets_.posAt(startIndex));
}

// The listing is plain text: no attributes, over the line of the offset.
QString MemoAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // A negative offset is read as 0.
    const Range line = rangeAt(std::max(0, offset), QAccessible::LineBoundary);
    *startOffset = toInt(line.start);
    *endOffset = toInt(line.end);
    return {};
}

}  // namespace tarvo
