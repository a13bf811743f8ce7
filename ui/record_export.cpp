#include "ui/record_export.h"

#include <QAction>
#include <QFileDialog>
#include <QWidget>

#include "ui/node_clipboard.h"

namespace tarvo {

namespace {

// Where `path` ends in "[digits]", its length without them; nothing otherwise.
std::optional<std::size_t> withoutIndex(const QString& path) {
    if (!path.endsWith(u']')) {
        return std::nullopt;
    }
    qsizetype at = path.size() - 2;
    while (at >= 0 && path[at].isDigit()) {
        --at;
    }
    if (at < 0 || at == path.size() - 2 || path[at] != u'[') {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at);
}

}  // namespace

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

std::optional<std::u16string> RecordExport::RecordsArray(const NodeStore& store,
                                                         NodeStore::Id node) {
    if (node == NodeStore::kNone) {
        return std::nullopt;
    }
    if (store.childCount(node) > 0) {
        const QString first = nodePathText(store, store.child(node, 0));
        if (first.endsWith(QStringLiteral("[0]"))) {
            return first.first(first.size() - 3).toStdU16String();
        }
    }
    const QString own = nodePathText(store, node);
    if (const auto length = withoutIndex(own)) {
        return own.first(static_cast<qsizetype>(*length)).toStdU16String();
    }
    return std::nullopt;
}

void RecordExport::chooseAndExport() {
    const NodeStore::Id node = tree_.Model().idOf(tree_.currentIndex());
    if (Running() || !RecordsArray(document_.store(), node)) {
        status_.ShowText(QStringLiteral("The selected node holds no records to export"));
        return;
    }
    const QString target = QFileDialog::getSaveFileName(window_, QStringLiteral("Export as CSV"),
                                                        QString(), QStringLiteral("CSV (*.csv)"));
    if (!target.isEmpty()) {
        Export(node, target);
    }
}

bool RecordExport::Export(NodeStore::Id node, const QString& target) {
    const std::optional<std::u16string> array = RecordsArray(document_.store(), node);
    std::optional<DocumentSource> source = document_.sourceAgain();
    if (Running() || !array || !source || document_.loading()) {
        status_.ShowText(QStringLiteral("The selected node holds no records to export"));
        return false;
    }
    running_ = std::make_unique<CsvExport>(std::move(*source), *array, target.toStdString());
    poll_.start();
    showProgress();
    return true;
}

void RecordExport::Stop() {
    if (running_) {
        running_->stop();
    }
}

void RecordExport::showProgress() {
    if (!running_->finished()) {
        status_.ShowText(
            QStringLiteral("Exporting CSV: %1 records %2 (Escape stops)")
                .arg(QLocale().toString(running_->records()),
                     running_->writingRows() ? QStringLiteral("written") : QStringLiteral("read")));
        return;
    }
    poll_.stop();
    const QString target = QString::fromStdString(running_->target());
    if (running_->stopped()) {
        status_.ShowText(QStringLiteral("The export was stopped; nothing was written"));
    } else if (!running_->failure().empty()) {
        status_.ShowWarning(QStringLiteral("Could not export: ") +
                            QString::fromStdString(running_->failure()));
    } else {
        status_.ShowText(QStringLiteral("Exported %1 records to %2")
                             .arg(QLocale().toString(running_->records()), target));
    }
    running_.reset();
    emit finished();
}

}  // namespace tarvo
