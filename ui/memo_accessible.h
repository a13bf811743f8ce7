#pragma once

#include <QAccessibleWidget>
#include <memory>

#include "ui/memo.h"
#include "ui/memo_offsets.h"

namespace tarvo {

// The listing as assistive technology reads it: a read-only multi-line text of its lines
// joined by "\n", with the caret and the selection. Offsets are found line by line
// (MemoOffsets), so reading around the caret costs the same in a listing of millions of
// lines; only a reader asking for the whole text gets it joined. New lines, the caret and
// the selection are announced while assistive technology listens.
class MemoAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MemoAccessible(TMemo* memo);
    ~MemoAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // Both bases have a text(): the widget's texts by kind, and the text interface's range.
    using QAccessibleWidget::text;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    struct Range {
        qint64 start;
        qint64 end;
    };

    TMemo& memo() const { return *static_cast<TMemo*>(widget()); }
    Range rangeAt(qint64 offset, QAccessible::TextBoundaryType boundaryType) const;
    QString textOf(Range range, int* startOffset, int* endOffset) const;
    qint64 fromOffset(int offset) const;
    void linesInserted(int first, int last);
    void linesReset();
    void selectionChanged();

    mutable MemoOffsets offsets_;
    std::unique_ptr<QObject> listener_;  // its connections end with it
};

// Makes the listings' accessible text available; installing it again changes nothing.
void installMemoAccessible();

}  // namespace tarvo
