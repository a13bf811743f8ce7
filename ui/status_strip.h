#pragma once

#include <QLabel>
#include <QTimer>
#include <functional>

#include "ui/warning_colour.h"

namespace tarvo {

// The status: a load's progress, how the last walk ended, or why nothing was loaded.
// A warning is drawn in warningColour() of the palette; a stop, the warning a click acts
// on, is also drawn as a link. A text too long for one line is wrapped at words onto as
// many lines as the strip's height holds, at most two, and what still does not fit is
// elided, with the whole of it in the tooltip; the text can be selected, and "Copy" in the
// context menu takes the whole of it. A click that selects nothing reports activated(),
// and so do Enter and Space; Tab reaches the strip.
class StatusStrip final : public QLabel {
    Q_OBJECT
public:
    explicit StatusStrip(QWidget* parent = nullptr);

    void ShowText(const QString& text);
    void ShowWarning(const QString& text);
    // A warning that says where a walk stopped: shown with the pointing hand, and
    // underlined while the mouse is over it.
    void ShowStop(const QString& text);
    // Shows what `progress` says now and again at most ten times a second, until the next
    // Show call.
    void ShowProgress(std::function<QString()> progress);

    // What the strip shows, to be shown again as it was.
    struct Shown {
        QString text;
        bool warning = false;
        bool link = false;
    };
    Shown Showing() const { return {text_, warning_, link_}; }
    void ShowAgain(const Shown& shown);

    const QString& FullText() const { return text_; }
    bool IsWarning() const { return warning_; }
    bool IsLink() const { return link_; }

signals:
    void activated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void show(const QString& text, bool warning, bool link = false);
    void layOut();
    void underline();

    QString text_;
    bool warning_ = false;
    bool link_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    QTimer progressTimer_;
    std::function<QString()> progress_;
};

}  // namespace tarvo
