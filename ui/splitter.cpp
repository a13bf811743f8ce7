/*
 * Lets the user drag a bar with the left button while a HatchedLine shows where it would go. The
 * bar holds the keyboard during the drag so Escape can cancel. On release it emits paneWidthChosen
 * with the width from splitterPaneWidth, measured from the parent's right edge; moving the bar
 * itself is left to whoever takes the signal.
 */
#include "ui/splitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tarvo {
namespace {

class HatchedLine final : public QWidget {
public:
    explicit HatchedLine(QWidget* parent) : QWidget(parent) {
        // The line lies over the bar during a drag, so it must not take the drag's mouse events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

}  // namespace

int splitterPaneWidth(int requested, int clientWidth, int splitterWidth, int minSize) {
    if (requested <= minSize) {
        return 0;
    }
    // With client 600, splitter 4 and min 30: a request of 500 stays 500, 590 becomes 566, 20
    // becomes 0, and a client too narrow gives 0.
    return std::max(0, std::min(requested, clientWidth - minSize - splitterWidth));
}

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

int TSplitter::widthForMouse(QPoint globalPos) const {
    const QWidget* owner = parentWidget();
    // Subtracting the press offset keeps the grabbed point under the mouse, so the bar does not
    // jump to the cursor.
    const int left = owner->mapFromGlobal(globalPos).x() - pressOffset_;
    // The pane takes what lies to the right of the bar's new left edge.
    return splitterPaneWidth(owner->width() - left - width(), owner->width(), width(), minSize_);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressOffset_ = event->position().toPoint().x();
    line_ = new HatchedLine(parentWidget());
    line_->setGeometry(geometry());
    line_->show();
    line_->raise();
    // The bar never takes the focus, so it grabs the keyboard for Escape to reach keyPressEvent.
    grabKeyboard();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!line_) {
        return;
    }
    const int paneWidth = widthForMouse(event->globalPosition().toPoint());
    line_->move(parentWidget()->width() - paneWidth - width(), y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!line_ || event->button() != Qt::LeftButton) {
        return;
    }
    const int paneWidth = widthForMouse(event->globalPosition().toPoint());
    endDrag();
    emit paneWidthChosen(paneWidth);
}

void TSplitter::keyPressEvent(QKeyEvent* event) {
    if (line_ && event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSplitter::endDrag() {
    releaseKeyboard();
    // With line_ cleared, later moves and releases are ignored until the next press.
    delete line_;
    line_ = nullptr;
}

}  // namespace tarvo
