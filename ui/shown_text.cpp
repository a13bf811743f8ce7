/*
 * Turns text into the form the views show, recording where its marks lie as format ranges, and
 * measures and draws that form. shownAdvance and drawShownText both go through shownText, so a
 * measured width matches what is drawn.
 */
#include "ui/shown_text.h"

#include <algorithm>

#include "convert/node_texts.h"

namespace tarvo {

bool hasMarks(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isShownAsMark(c.unicode()); });
}

ShownText shownText(QStringView text, bool afterCr) {
    ShownText shown;
    shown.text.reserve(text.size() + 8);
    putShownText(
        std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())),
        [&](std::u16string_view run) { shown.text.append(QStringView(run)); },
        [&](std::u16string_view mark) {
            // An empty mark adds no text, so it gets no zero-length range.
            if (mark.empty()) {
                return;
            }
            QTextLayout::FormatRange range;
            // The start is read before the mark is appended, so the range covers exactly the
            // mark's units.
            range.start = static_cast<int>(shown.text.size());
            range.length = static_cast<int>(mark.size());
            shown.marks.append(range);
            shown.text.append(QStringView(mark));
        },
        afterCr);
    return shown;
}

qreal shownAdvance(const QFontMetricsF& metrics, QStringView text, qsizetype start,
                   qsizetype length) {
    const QStringView piece = text.mid(start, length);
    // A piece without marks is measured as it is, without building its shown form.
    if (!hasMarks(piece)) {
        return metrics.horizontalAdvance(piece.toString());
    }
    // The character before the piece is passed as afterCr, so a piece that starts just after a CR
    // measures as it is shown inside the whole text.
    return metrics.horizontalAdvance(shownText(piece, start > 0 && text[start - 1] == u'\r').text);
}

QColor markColour(const QColor& text, const QColor& background) {
    // Each channel is the integer average: white text on black gives (255 + 0) / 2 = 127; alpha is
    // left at the default, opaque.
    auto mix = [](int a, int b) { return (a + b) / 2; };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}

void drawShownText(QPainter& painter, QPointF baseline, const ShownText& shown,
                   const QColor& marks) {
    QTextLayout layout(shown.text, painter.font(), painter.device());
    // As QPainter::drawText lays out a line: from the left, in the painter's direction.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    // Copies the ranges to set their colour, leaving `shown` unchanged.
    QList<QTextLayout::FormatRange> formats = shown.marks;
    for (QTextLayout::FormatRange& range : formats) {
        range.format.setForeground(marks);
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Giving the line as many columns as the text has keeps all of it on this one line.
    line.setNumColumns(static_cast<int>(shown.text.size()));
    layout.endLayout();
    // On the baseline of text drawn without marks, whatever font a mark's glyph comes from.
    layout.draw(&painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
}

}  // namespace tarvo
