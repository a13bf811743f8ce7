/*
 * Sets up a bevelled panel and a glyph-only button. The button's paintEvent has the style draw
 * just the bevel, then draws the glyph at its own size over the centre. The file-open dialog is
 * rebuilt on each Execute from the remembered folder, filter and file name, and stores the choice
 * only when accepted.
 */
#include "ui/controls.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tarvo {

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
    setIcon(QIcon(glyph));
    // The device-independent size keeps a high-DPI glyph at its logical size. For example, a 32×32
    // pixmap with ratio 2 gives a 16×16 icon.
    setIconSize(glyph.deviceIndependentSize().toSize());
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style would fit the glyph inside the bevel's margins; the bevel alone comes from
    // the style and the glyph is drawn over it below.
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    QRect target(QPoint(), iconSize());
    target.moveCenter(rect().center());
    // A pressed or checked button moves its glyph by the style's button-shift metrics.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        target.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The Disabled mode is what greys the glyph while the button is disabled.
    painter.drawPixmap(target, icon().pixmap(iconSize(), devicePixelRatio(), mode));
}

bool TOpenDialog::Execute(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters_);
    // value(0) gives an empty filter when the list is empty instead of indexing past its end.
    dialog.selectNameFilter(selectedFilter_.isEmpty() ? filters_.value(0) : selectedFilter_);
    if (!folder_.isEmpty()) {
        dialog.setDirectory(folder_);
    }
    if (!fileName_.isEmpty()) {
        // Only the name is preselected; its folder is set through setDirectory.
        dialog.selectFile(QFileInfo(fileName_).fileName());
    }
    // A cancel, or an accept with no file, leaves the remembered file, folder and filter
    // unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().constFirst();
    folder_ = dialog.directory().absolutePath();
    selectedFilter_ = dialog.selectedNameFilter();
    return true;
}

void TOpenDialog::SetFileName(const QString& fileName) {
    const QFileInfo file(fileName);
    // QFileInfo resolves a relative name against the current directory.
    fileName_ = file.absoluteFilePath();
    folder_ = file.absolutePath();
}

}  // namespace tarvo
