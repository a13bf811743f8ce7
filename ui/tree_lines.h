#pragma once

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace tarvo {

// The dotted lines and plus and minus boxes that join the nodes of a tree, drawn cell by
// cell: one cell per level left of each row's picture, as wide as the tree's indent.
class TreeLinePainter {
public:
    TreeLinePainter(QPainter& painter, const QPalette& palette, int boxSize);

    // The cell next to a node: a line to the node, a line up to the sibling or parent above
    // unless `lineAbove` is false, one down to the next sibling when `lineBelow`, and the
    // box that expands or collapses a node with children.
    void nodeCell(const QRect& cell, bool lineAbove, bool lineBelow, bool hasChildren,
                  bool expanded);
    // A cell of an ancestor's level whose line goes on to a later sibling.
    void passingCell(const QRect& cell);

private:
    QPainter& painter_;
    QBrush dots_;
    QColor base_;
    QColor box_;
    QColor sign_;
    int boxSize_;
};

}  // namespace tarvo
