#pragma once

#include <QFrame>
#include <QStringList>
#include <QToolButton>

class QFileDialog;

namespace tarvo {

// A panel with a raised one-pixel bevel in the window's face colour and no caption.
class TPanel final : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
};

// A raised push button that shows only its glyph, never takes the focus, and draws the
// glyph greyed while disabled. The glyph is centred over the whole button, bevel included,
// so a glyph as big as the button fills it.
class TSpeedButton final : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    void SetGlyph(const QPixmap& glyph);
    void SetHint(const QString& hint) { setToolTip(hint); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The file-open dialog: a list of filters of which the first is preselected, one file at
// a time. The dialog remembers its folder, filter and last file name between uses and opens
// with that file chosen.
class TOpenDialog final {
public:
    // Filters as "Name (*.ext)".
    explicit TOpenDialog(QStringList filters) : filters_(std::move(filters)) {}
    TOpenDialog(const TOpenDialog&) = delete;
    TOpenDialog& operator=(const TOpenDialog&) = delete;

    // Runs the dialog modally over `parent`; false when the user cancels.
    bool Execute(QWidget* parent);
    const QString& FileName() const { return fileName_; }
    // A file opened otherwise (from the command line, by a drop) becomes the one the
    // dialog opens with, in its folder.
    void SetFileName(const QString& fileName);
    const QString& Folder() const { return folder_; }
    void SetFolder(const QString& folder) { folder_ = folder; }
    const QStringList& Filters() const { return filters_; }

private:
    QStringList filters_;
    QString fileName_;
    QString folder_;
    QString selectedFilter_;
};

}  // namespace tarvo
