#include "app/window_settings.h"

#include <QSettings>
#include <algorithm>

#include "app/Unit1.h"

namespace tarvo {

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kListingWidth = QStringLiteral("window/listingWidth");
const QString kDialogFolder = QStringLiteral("openDialog/folder");

}  // namespace

void restoreWindowSettings(TForm1& form, QSettings& settings) {
    form.restoreGeometry(settings.value(kGeometry).toByteArray());
    bool stored = false;
    const int listingWidth = settings.value(kListingWidth).toInt(&stored);
    if (stored) {
        // A width that crowds the window is narrowed by the resize rule once it is shown.
        form.setPanel2Width(std::clamp(listingWidth, 0, form.width()));
    }
    form.OpenDialog1->SetFolder(settings.value(kDialogFolder).toString());
}

void saveWindowSettings(const TForm1& form, QSettings& settings) {
    settings.setValue(kGeometry, form.saveGeometry());
    settings.setValue(kListingWidth, form.Panel2->width());
    if (!form.OpenDialog1->Folder().isEmpty()) {
        settings.setValue(kDialogFolder, form.OpenDialog1->Folder());
    }
}

}  // namespace tarvo
