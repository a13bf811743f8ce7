#include "ui/controls.h"

#include <QFileDialog>
#include <QIcon>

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
    setIconSize(glyph.deviceIndependentSize().toSize());
}

bool TOpenDialog::Execute(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters_);
    dialog.selectNameFilter(selectedFilter_.isEmpty() ? filters_.value(0) : selectedFilter_);
    if (!folder_.isEmpty()) {
        dialog.setDirectory(folder_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().constFirst();
    folder_ = dialog.directory().absolutePath();
    selectedFilter_ = dialog.selectedNameFilter();
    return true;
}

}  // namespace tarvo
