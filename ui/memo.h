#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include "ui/memo_lines.h"

namespace tarvo {

// A position in the listing: line and UTF-16 column.
struct MemoPos {
    int line = 0;
    int column = 0;
    friend auto operator<=>(const MemoPos&, const MemoPos&) = default;
};

// A read-only text box over TMemoLines that draws only the lines in view, so millions of
// lines cost nothing until they are seen. It has a caret, a selection by mouse and
// Shift+keys, Ctrl+A and Ctrl+C; lines are never wrapped, the view scrolls sideways with
// the caret, and a sideways scroll bar shows while a line in view is wider than the pane.
// Assistive technology reads it as a text (MemoAccessible).
class TMemo final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines& Lines() { return *lines_; }
    MemoPos caret() const { return caret_; }
    MemoPos anchor() const { return anchor_; }
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Scrolls `line` into view and selects it whole, the caret at its start.
    void markLine(int line);
    // Drops the selection, leaving the caret where it is.
    void unmark();
    // Selects from `anchor` to `caret` as the user would, the caret scrolled into view.
    void setSelection(MemoPos anchor, MemoPos caret);
    int firstVisibleLine() const;
    qreal horizontalOffset() const;
    // Where the character at `pos` (a line's break for its end) is drawn, in the viewport;
    // empty when its line is out of view.
    QRect characterRect(MemoPos pos) const;
    // The character drawn at `point` in the viewport.
    MemoPos characterAt(QPoint point) const;
    // Scrolls as little as shows `pos`.
    void showPosition(MemoPos pos);

signals:
    // The user moved or placed the caret, by key, mouse or assistive technology.
    void caretMoved(int line);
    // The caret or the selection changed, by the user or not.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int lineHeight() const;
    int visibleLines() const;
    int linesWithoutSidewaysBar() const;
    void updateScrollRange();
    void updateVerticalRange();
    void updateSidewaysRange();
    qreal lineWidth(int line) const;
    qreal xOf(const QString& line, int column) const;
    int columnAt(const QString& line, qreal x) const;
    MemoPos posAt(QPoint point) const;
    void moveCaret(MemoPos to, bool keepAnchor);
    qreal xOfPos(MemoPos pos) const;
    void ensureCaretVisible();
    void scrollToShow(int line, qreal x);
    void restartBlink();
    void linesReset();

    TMemoLines* lines_;
    MemoPos caret_;
    MemoPos anchor_;
    // While the lines change how they show values: whether the caret and the anchor were at
    // their lines' ends.
    bool caretAtEnd_ = false;
    bool anchorAtEnd_ = false;
    qreal caretX_ = 0;  // of the caret in its line, kept from its last move
    qreal desiredX_ = -1;
    bool caretShown_ = true;
    QBasicTimer blink_;
};

}  // namespace tarvo
