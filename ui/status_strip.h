#pragma once

#include <QLabel>
#include <QTimer>
#include <functional>

#include "ui/warning_colour.h"

namespace tarvo {

// One line of status: a load's progress, how the last walk ended, or why nothing was
// loaded. A warning is drawn in warningColour() of the palette. A text too long for the
// strip is elided, with the whole of it in the tooltip; the text can be selected, and
// "Copy" in the context menu takes the whole of it. A click that selects nothing reports
// activated(), and so do Enter and Space; Tab reaches the strip.
class StatusStrip final : public QLabel {
    Q_OBJECT
public:
    explicit StatusStrip(QWidget* parent = nullptr);

    void ShowText(const QString& text);
    void ShowWarning(const QString& text);
    // Shows what `progress` says now and again at most ten times a second, until the next
    // Show call.
    void ShowProgress(std::function<QString()> progress);

    const QString& FullText() const { return text_; }
    bool IsWarning() const { return warning_; }

signals:
    void activated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void show(const QString& text, bool warning);
    void layOut();

    QString text_;
    bool warning_ = false;
    bool pressed_ = false;
    QTimer progressTimer_;
    std::function<QString()> progress_;
};

}  // namespace tarvo
