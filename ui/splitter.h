#pragma once

#include <QWidget>

namespace tarvo {

// The width a drag asks for, after the splitter's rules: a width of `minSize` or less
// collapses the pane to 0, and the pane leaves at least `minSize` pixels to the control on
// the other side of the splitter.
int splitterPaneWidth(int requested, int clientWidth, int splitterWidth, int minSize);

// A vertical bar that resizes the pane to its right. While the mouse button is held a
// hatched line shows where the bar will go; the new width is applied on release, and Escape
// cancels the drag.
class TSplitter final : public QWidget {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);
    void SetMinSize(int pixels) { minSize_ = pixels; }
    int MinSize() const { return minSize_; }

signals:
    // The pane to the right is to become `width` pixels wide.
    void paneWidthChosen(int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int widthForMouse(QPoint globalPos) const;
    void endDrag();

    int minSize_ = 30;
    int pressOffset_ = 0;
    QWidget* line_ = nullptr;
};

}  // namespace tarvo
