/*
 * Ties the "Export as CSV" action to a CsvExport of the selected node's record array, then polls
 * it every 100 ms to show progress and the outcome in the status strip. At most one export is
 * held: running_ owns it from Export until showProgress sees it finished and resets it. Stop only
 * asks the worker to stop, and the outcome is shown on the next poll.
 */
#include "ui/record_export.h"

#include <QAction>
#include <QFileDialog>
#include <QWidget>

#include "model/record_array.h"

namespace tarvo {

RecordExport::RecordExport(TTreeView& tree, Document& document, StatusStrip& status,
                           QWidget* window)
    : QObject(window), tree_(tree), document_(document), status_(status), window_(window) {
    action_ = new QAction(QStringLiteral("Export as CSV\u2026"), window);
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setToolTip(QStringLiteral("Write the records of the selected node to a CSV file"));
    window->addAction(action_);
    connect(action_, &QAction::triggered, this, &RecordExport::chooseAndExport);
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &RecordExport::showProgress);
}

RecordExport::~RecordExport() = default;

void RecordExport::chooseAndExport() {
    const NodeStore::Id node = tree_.Model().idOf(tree_.currentIndex());
    // While an export runs, the command gives the same message instead of starting a second one.
    if (Running() || node == NodeStore::kNone || !recordArrayAt(document_.store(), node)) {
        status_.ShowText(QStringLiteral("The selected node holds no records to export"));
        return;
    }
    const QString target = QFileDialog::getSaveFileName(window_, QStringLiteral("Export as CSV"),
                                                        QString(), QStringLiteral("CSV (*.csv)"));
    // An empty name means the dialog was cancelled, so nothing is exported.
    if (!target.isEmpty()) {
        Export(node, target);
    }
}

bool RecordExport::Export(NodeStore::Id node, const QString& target) {
    // Records are checked again here because Export can be called with any node, not only the
    // selected one.
    const std::optional<RecordArray> array =
        node == NodeStore::kNone ? std::nullopt : recordArrayAt(document_.store(), node);
    // The export reads the document again from its source; if that cannot be had, or the document
    // is still loading, it is refused with the same message.
    std::optional<DocumentSource> source = document_.sourceAgain();
    if (Running() || !array || !source || document_.loading()) {
        status_.ShowText(QStringLiteral("The selected node holds no records to export"));
        return false;
    }
    running_ = std::make_unique<CsvExport>(std::move(*source), array->path, target.toStdString());
    poll_.start();
    // Shows the status at once instead of after the first 100 ms tick.
    showProgress();
    return true;
}

void RecordExport::Stop() {
    if (running_) {
        running_->stop();
    }
}

void RecordExport::showProgress() {
    // Runs only while an export is held, since the timer runs from Export until the reset below.
    if (!running_->finished()) {
        status_.ShowText(
            QStringLiteral("Exporting CSV: %1 records %2 (Escape stops)")
                .arg(QLocale().toString(running_->records()),
                     running_->writingRows() ? QStringLiteral("written") : QStringLiteral("read")));
        return;
    }
    // The timer stops before the reset, so no later tick finds running_ empty.
    poll_.stop();
    const QString target = QString::fromStdString(running_->target());
    // A stopped export is reported as stopped even if it also holds a failure.
    if (running_->stopped()) {
        status_.ShowText(QStringLiteral("The export was stopped; nothing was written"));
    } else if (!running_->failure().empty()) {
        status_.ShowWarning(QStringLiteral("Could not export: ") +
                            QString::fromStdString(running_->failure()));
    } else {
        status_.ShowText(QStringLiteral("Exported %1 records to %2")
                             .arg(QLocale().toString(running_->records()), target));
    }
    // Releasing the export makes Running() false, so the command can start another.
    running_.reset();
}

}  // namespace tarvo
