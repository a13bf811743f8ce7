#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QString>
#include <QTextLayout>

namespace tarvo {

// Texts as the tree and the listing show them: every control character and line
// separator as a mark (convert/node_texts.h), drawn dimmer than the text around it.

// Whether `text` holds a character shown as a mark: one look at each character, all that a
// text without any costs.
bool hasMarks(QStringView text);

// `text` as shown, and where its marks lie in it.
struct ShownText {
    QString text;
    QList<QTextLayout::FormatRange> marks;
};
// `afterCr`: the character before `text` was a CR, for a text shown in pieces.
ShownText shownText(QStringView text, bool afterCr = false);

// The width of text[start, start + length) as shown, within the text it is a piece of.
qreal shownAdvance(const QFontMetricsF& metrics, QStringView text, qsizetype start,
                   qsizetype length);

// The colour of marks in text of colour `text` on `background`: halfway between them.
QColor markColour(const QColor& text, const QColor& background);

// Draws `shown` on one line from `baseline` (its left end) in the painter's font and pen,
// its marks in `marks`.
void drawShownText(QPainter& painter, QPointF baseline, const ShownText& shown,
                   const QColor& marks);

}  // namespace tarvo
