/*
 * Draws item-view captions through the widget's style. When a caption holds marks, the style draws
 * the row with empty text, and the shown text is painted over the text rectangle. initStyleOption
 * puts the shown text into the option so rows are sized for it. displayText keeps the raw caption
 * so the marks can still be found.
 */
#include "ui/caption_delegate.h"

#include <QApplication>
#include <QPainter>

#include "ui/shown_text.h"

namespace tarvo {

QString CaptionDelegate::displayText(const QVariant& value, const QLocale&) const {
    return value.toString();
}

void CaptionDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (hasMarks(option->text)) {
        option->text = shownText(option->text).text;
    }
}

void CaptionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // The base class's initStyleOption is called here, not the override, so opt.text keeps the raw
    // caption; with the shown text in it, hasMarks would find nothing.
    QStyledItemDelegate::initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!hasMarks(opt.text)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The style draws the row without its text, which is drawn here where the style would
    // put it, in the colours it would take.
    const ShownText shown = shownText(opt.text);
    opt.text = shown.text;
    // Insetting by the focus-frame margin plus one pixel on each side lines the painted text up
    // with the style's own text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // This is measured while opt.text holds the shown text and before it is cleared, so the style
    // sizes the rectangle for what is painted.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                               .adjusted(margin, 0, -margin, 0);
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // Disabled wins; an enabled row in an inactive window takes the Inactive group.
    QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) {
        group = QPalette::Inactive;
    }
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor text =
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor background =
        opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    // Saving and restoring keeps the clip, font and pen from leaking into later painting with this
    // painter.
    painter->save();
    painter->setClipRect(textRect);
    painter->setFont(opt.font);
    painter->setPen(text);
    const QFontMetricsF metrics(opt.font);
    // The line is centred vertically. For example, with a 20-pixel rectangle, a 14-pixel font
    // height and an ascent of 11, top is 3 pixels down and the baseline 14.
    const qreal top = textRect.top() + (textRect.height() - metrics.height()) / 2;
    drawShownText(*painter, QPointF(textRect.left(), top + metrics.ascent()), shown,
                  markColour(text, background));
    painter->restore();
}

}  // namespace tarvo
