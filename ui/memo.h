#pragma once

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <vector>

#include "model/node_store.h"
#include "ui/line_refs.h"
#include "ui/tree_view.h"

namespace tarvo {

// The lines of a TMemo. A line is either a reference to a node of a tree (its section or
// key line) or a plain text. Lines added between BeginUpdate and EndUpdate
// are announced in one row insertion at EndUpdate.
class TMemoLines final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TMemoLines(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void Add(const QString& line);
    // The listing line of `node`: "[" + path + "]" for an object, name + " = " + text for
    // a value. All node lines of one listing come from the same tree.
    void AddNode(TTreeNode node);
    void Clear();
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();
    // Lines announced so far.
    int Count() const { return announced_; }
    QString Strings(int index) const;
    qsizetype Length(int index) const;
    // The node whose line `index` is, kNone for a plain line.
    NodeStore::Id NodeAt(int index) const;
    // The announced line of `node`, -1 when it has none (an object with an empty path).
    int LineOf(NodeStore::Id node) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static constexpr std::uint32_t kPlainBit = 0x80000000u;

    void append(std::uint32_t ref);

    LineRefs refs_;
    std::vector<QString> plain_;
    const NodeStore* store_ = nullptr;
    int announced_ = 0;
    int updateDepth_ = 0;
};

// A position in the listing: line and UTF-16 column.
struct MemoPos {
    int line = 0;
    int column = 0;
    friend auto operator<=>(const MemoPos&, const MemoPos&) = default;
};

// A read-only text box over TMemoLines that draws only the lines in view, so millions of
// lines cost nothing until they are seen. It has a caret, a selection by mouse and
// Shift+keys, Ctrl+A and Ctrl+C; lines are never wrapped, the view scrolls sideways with
// the caret and has a vertical scroll bar only.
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
    int firstVisibleLine() const;
    qreal horizontalOffset() const { return xOffset_; }

signals:
    // The user moved or placed the caret, by key or mouse.
    void caretMoved(int line);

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
    void updateScrollRange();
    qreal xOf(const QString& line, int column) const;
    int columnAt(const QString& line, qreal x) const;
    MemoPos posAt(QPoint point) const;
    void moveCaret(MemoPos to, bool keepAnchor);
    void ensureCaretVisible();
    void restartBlink();
    void linesReset();

    TMemoLines* lines_;
    MemoPos caret_;
    MemoPos anchor_;
    qreal xOffset_ = 0;
    qreal desiredX_ = -1;
    bool caretShown_ = true;
    QBasicTimer blink_;
};

}  // namespace tarvo
