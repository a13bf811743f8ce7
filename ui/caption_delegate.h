#pragma once

#include <QStyledItemDelegate>

namespace tarvo {

// Draws the tree's captions as the style does, except that a caption holding control
// characters or line separators shows them as marks (ui/shown_text.h) on its one line.
// A caption without any costs one look at each character more than the style's drawing.
class CaptionDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The caption as it is, for the marks to be found in: the delegate's own text would
    // have its line feeds turned into line separators.
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    // The caption as shown, so the row is measured as it is drawn.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tarvo
