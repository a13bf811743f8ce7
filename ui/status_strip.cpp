#include "ui/status_strip.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextLayout>
#include <algorithm>

namespace tarvo {

namespace {

constexpr std::chrono::milliseconds kProgressInterval{100};
// The window gives the strip room for two lines; more would crowd it.
constexpr int kMaxLines = 2;

struct FittedText {
    QString text;  // its lines joined by line breaks
    bool cut = false;
};

// `text` broken at words into lines of at most `width` pixels, at most `maxLines` of them,
// the last one elided when the rest does not fit on it. A word too long for a line is
// broken where it reaches the edge.
FittedText fitText(const QString& text, const QWidget& widget, int width, int maxLines) {
    QTextLayout layout(text, widget.font(), &widget);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    FittedText fitted;
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart());
            lines.append(widget.fontMetrics().elidedText(rest, Qt::ElideRight, width));
            fitted.cut = lines.back() != rest;
            break;
        }
        QString shown = text.mid(line.textStart(), line.textLength());
        while (shown.endsWith(u' ')) {
            shown.chop(1);
        }
        lines.append(shown);
    }
    layout.endLayout();
    fitted.text = lines.join(u'\n');
    return fitted;
}

}  // namespace

StatusStrip::StatusStrip(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selectable text alone takes the focus only by a click.
    setFocusPolicy(Qt::StrongFocus);
    // A focus stop with a name even while it shows nothing; the whole text is read as its
    // description, never the elided one shown.
    setAccessibleName(QStringLiteral("Status"));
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

void StatusStrip::ShowStop(const QString& text) {
    progressTimer_.stop();
    show(text, true, true);
}

void StatusStrip::ShowAgain(const Shown& shown) {
    progressTimer_.stop();
    show(shown.text, shown.warning, shown.link);
}

void StatusStrip::ShowProgress(std::function<QString()> progress) {
    progress_ = std::move(progress);
    show(progress_(), false);
    progressTimer_.start();
}

void StatusStrip::show(const QString& text, bool warning, bool link) {
    text_ = text;
    setAccessibleDescription(text);
    warning_ = warning;
    // Only the text colour is set; everything else comes from the window.
    QPalette colours;
    if (warning) {
        colours.setColor(QPalette::WindowText, warningColour(palette()));
    }
    setPalette(colours);
    if (link != link_) {
        link_ = link;
        if (link) {
            setCursor(Qt::PointingHandCursor);
        } else {
            unsetCursor();
        }
        underline();
    }
    layOut();
}

void StatusStrip::layOut() {
    const QRect room = contentsRect();
    const int lines = std::clamp(room.height() / fontMetrics().lineSpacing(), 1, kMaxLines);
    const FittedText fitted = fitText(text_, *this, room.width(), lines);
    setText(fitted.text);
    setToolTip(fitted.cut ? text_ : QString());
}

// Only the underline is set; the rest of the font comes from the window.
void StatusStrip::underline() {
    const bool underlined = link_ && hovered_;
    if (font().underline() != underlined) {
        QFont font;
        font.setUnderline(underlined);
        setFont(font);
    }
}

void StatusStrip::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    hovered_ = true;
    underline();
}

void StatusStrip::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    hovered_ = false;
    underline();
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
