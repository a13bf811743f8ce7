#include "ui/status_strip.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace tarvo {

namespace {

constexpr std::chrono::milliseconds kProgressInterval{100};

}  // namespace

StatusStrip::StatusStrip(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selectable text alone takes the focus only by a click.
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    // The strip takes what room it is given; it never widens the pane for a long text.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progressTimer_.setInterval(kProgressInterval);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { show(progress_(), false); });
}

void StatusStrip::ShowText(const QString& text) {
    progressTimer_.stop();
    show(text, false);
}

void StatusStrip::ShowWarning(const QString& text) {
    progressTimer_.stop();
    show(text, true);
}

void StatusStrip::ShowProgress(std::function<QString()> progress) {
    progress_ = std::move(progress);
    show(progress_(), false);
    progressTimer_.start();
}

void StatusStrip::show(const QString& text, bool warning) {
    text_ = text;
    warning_ = warning;
    // Only the text colour is set; everything else comes from the window.
    QPalette colours;
    if (warning) {
        colours.setColor(QPalette::WindowText, warningColour(palette()));
    }
    setPalette(colours);
    layOut();
}

void StatusStrip::layOut() {
    const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == text_ ? QString() : text_);
}

void StatusStrip::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    layOut();
}

void StatusStrip::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layOut();
    }
}

void StatusStrip::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QLabel::mousePressEvent(event);
}

void StatusStrip::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (pressed_ && !hasSelectedText()) {
        emit activated();
    }
    pressed_ = false;
}

void StatusStrip::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void StatusStrip::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setEnabled(!text_.isEmpty());
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(text_); });
    menu.exec(event->globalPos());
}

}  // namespace tarvo
