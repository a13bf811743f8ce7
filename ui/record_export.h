#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "load/csv_export.h"
#include "ui/status_strip.h"
#include "ui/tree_view.h"

class QAction;
class QWidget;

namespace tarvo {

// "Export as CSV…" (Ctrl+Shift+E, and in the tree's menu): writes the records the selected
// node is one of, or holds (see recordArrayAt), to a CSV file chosen in a save dialog, on a worker,
// with how far it got in the status strip. Escape (Stop) ends it and writes nothing; the
// status strip says how it went.
class RecordExport final : public QObject {
    Q_OBJECT
public:
    // `document` is what the tree shows; both outlive the export.
    RecordExport(TTreeView& tree, Document& document, StatusStrip& status, QWidget* window);
    ~RecordExport() override;

    QAction* Action() const { return action_; }
    bool Running() const { return running_ != nullptr; }
    void Stop();
    // Exports the records of `node` to `target`, as the command does once a file is chosen.
    // False, with the reason in the status strip, when the node has no records or the
    // document cannot be read again.
    bool Export(NodeStore::Id node, const QString& target);

private:
    void chooseAndExport();
    void showProgress();

    TTreeView& tree_;
    Document& document_;
    StatusStrip& status_;
    QWidget* window_;
    QAction* action_;
    std::unique_ptr<CsvExport> running_;
    QTimer poll_;
};

}  // namespace tarvo
