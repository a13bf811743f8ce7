/*
 * Moves the main window's layout, open-dialog folder, find options and view options between the
 * form and QSettings under fixed keys. restoreWindowSettings reads each key with a default, so a
 * missing or unreadable entry leaves that setting as the form had it. saveWindowSettings writes
 * back every key it reads, except that an empty dialog folder is skipped. The find scope is stored
 * by name through kScopeNames, and the two functions must use the same names in the same order.
 */
#include "app/window_settings.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>

#include "app/Unit1.h"

namespace tarvo {

namespace {

// Each key is read by restoreWindowSettings and written by saveWindowSettings, so renaming one
// loses the value users already have stored.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kListingWidth = QStringLiteral("window/listingWidth");
const QString kDialogFolder = QStringLiteral("openDialog/folder");
const QString kFindScope = QStringLiteral("find/scope");
const QString kFindMatchCase = QStringLiteral("find/matchCase");
const QString kFindWholeWord = QStringLiteral("find/wholeWord");
const QString kFindRegex = QStringLiteral("find/regex");
const QString kFindShowOnlyMatches = QStringLiteral("find/showOnlyMatches");
const QString kValuesAsWritten = QStringLiteral("view/valuesAsWritten");
const QString kArraysAsNodes = QStringLiteral("view/arraysAsNodes");
// The scopes by name, in FindScope's order, so that a stored setting reads for what it is.
const QStringList kScopeNames = {QStringLiteral("both"), QStringLiteral("names"),
                                 QStringLiteral("values")};

// Match case, whole word and regex default to false when absent.
FindOptions restoreFindOptions(QSettings& settings) {
    FindOptions options;
    // indexOf gives -1 for a missing key or an unknown name, so the scope then keeps FindOptions'
    // default.
    const auto scope = kScopeNames.indexOf(settings.value(kFindScope).toString());
    if (scope >= 0) {
        options.scope = static_cast<FindScope>(scope);
    }
    options.matchCase = settings.value(kFindMatchCase, false).toBool();
    options.wholeWord = settings.value(kFindWholeWord, false).toBool();
    options.regex = settings.value(kFindRegex, false).toBool();
    return options;
}

}  // namespace

void restoreWindowSettings(TForm1& form, QSettings& settings) {
    form.restoreGeometry(settings.value(kGeometry).toByteArray());
    bool stored = false;
    // toInt clears `stored` when the key is absent or not a number; the stored width is then
    // ignored rather than set to 0.
    const int listingWidth = settings.value(kListingWidth).toInt(&stored);
    if (stored) {
        // A width that crowds the window is narrowed by the resize rule once it is shown.
        form.setPanel2Width(std::clamp(listingWidth, 0, form.width()));
    }
    // An absent key gives an empty folder.
    form.OpenDialog1->SetFolder(settings.value(kDialogFolder).toString());
    form.FindBar1->SetOptions(restoreFindOptions(settings));
    form.FindBar1->SetShowOnlyMatches(settings.value(kFindShowOnlyMatches, false).toBool());
    form.ViewOptions1->SetValuesAsWritten(settings.value(kValuesAsWritten, false).toBool());
    form.ViewOptions1->SetArraysAsNodes(settings.value(kArraysAsNodes, false).toBool());
}

// Callers must keep every FindScope value inside kScopeNames' range, since the scope is looked up
// by its index with at().
void saveWindowSettings(const TForm1& form, QSettings& settings) {
    settings.setValue(kGeometry, form.saveGeometry());
    settings.setValue(kListingWidth, form.Panel2->width());
    // Skipping an empty folder keeps the one stored earlier instead of erasing it.
    if (!form.OpenDialog1->Folder().isEmpty()) {
        settings.setValue(kDialogFolder, form.OpenDialog1->Folder());
    }
    const FindOptions find = form.FindBar1->Options();
    settings.setValue(kFindScope, kScopeNames.at(static_cast<int>(find.scope)));
    settings.setValue(kFindMatchCase, find.matchCase);
    settings.setValue(kFindWholeWord, find.wholeWord);
    settings.setValue(kFindRegex, find.regex);
    settings.setValue(kFindShowOnlyMatches, form.FindBar1->ShowOnlyMatches());
    settings.setValue(kValuesAsWritten, form.ViewOptions1->ValuesAsWritten());
    settings.setValue(kArraysAsNodes, form.ViewOptions1->ArraysAsNodes());
}

}  // namespace tarvo
