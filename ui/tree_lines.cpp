/*
 * Paints the dotted connector lines and expand boxes of a tree, one indent cell per call, with the
 * painter and colours fixed at construction. Each line runs through the cell's middle pixel;
 * nodeCell adds a plus or minus box over it when the node has children.
 */
#include "ui/tree_lines.h"

#include <QPainter>

namespace tarvo {
namespace {

// Halfway between text and background, so the lines show on light and dark themes alike
// without competing with the captions.
QColor lineColour(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // With black text on a white base, (0+255)/2 per channel gives grey (127, 127, 127).
    return QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                  (text.blue() + base.blue()) / 2);
}

int middleX(const QRect& cell) {
    return cell.left() + cell.width() / 2;
}

int middleY(const QRect& cell) {
    return cell.top() + cell.height() / 2;
}

}  // namespace

TreeLinePainter::TreeLinePainter(QPainter& painter, const QPalette& palette, int boxSize)
    : painter_(painter),
      dots_(lineColour(palette), Qt::Dense4Pattern),
      base_(palette.color(QPalette::Base)),
      box_(lineColour(palette)),
      sign_(palette.color(QPalette::Text)),
      boxSize_(boxSize | 1) {}

void TreeLinePainter::nodeCell(const QRect& cell, bool lineAbove, bool lineBelow, bool hasChildren,
                               bool expanded) {
    const int x = middleX(cell);
    const int y = middleY(cell);
    painter_.fillRect(QRect(x, y, cell.right() - x + 1, 1), dots_);
    if (lineAbove) {
        painter_.fillRect(QRect(x, cell.top(), 1, y - cell.top()), dots_);
    }
    if (lineBelow) {
        painter_.fillRect(QRect(x, y, 1, cell.bottom() - y + 1), dots_);
    }
    if (!hasChildren) {
        return;
    }
    const int half = boxSize_ / 2;
    const QRect box(x - half, y - half, boxSize_, boxSize_);
    painter_.fillRect(box, base_);
    // Pen and brush changes stay local, leaving the caller's painter as it was.
    painter_.save();
    painter_.setPen(box_);
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel past the rectangle's width, so the outline is shrunk to stay
    // within boxSize.
    painter_.drawRect(box.adjusted(0, 0, -1, -1));
    // For an 11-pixel box, half is 5 and arm 3: the sign spans x-3 to x+3, a pixel clear of the
    // outline.
    const int arm = half - 2;
    painter_.fillRect(QRect(x - arm, y, 2 * arm + 1, 1), sign_);
    if (!expanded) {
        painter_.fillRect(QRect(x, y - arm, 1, 2 * arm + 1), sign_);
    }
    painter_.restore();
}

void TreeLinePainter::passingCell(const QRect& cell) {
    painter_.fillRect(QRect(middleX(cell), cell.top(), 1, cell.height()), dots_);
}

}  // namespace tarvo
