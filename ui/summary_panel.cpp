/*
 * Shows a record summary as a panel below the tree: a resize grip, a title with a close button,
 * and a sortable table backed by SummaryModel. Summarise starts a run on a SummaryWorker, which is
 * created on first use. The worker's callback queues takeReport, which accepts only the report of
 * the current run number, then fills the model and fits the columns. drop cancels a running worker
 * and clears the run number. drop runs on Close and when the tree's document is about to be
 * cleared, before the store is emptied.
 */
#include "ui/summary_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "model/record_summary_texts.h"
#include "ui/counted_text.h"

namespace tarvo {
namespace {

QString recordCount(std::uint64_t records) {
    return countedText(records, QStringLiteral("record"), QStringLiteral("records"));
}

QString memberCount(std::size_t members) {
    return countedText(members, QStringLiteral("member path"), QStringLiteral("member paths"));
}

}  // namespace

SummaryPanel::SummaryPanel(QWidget* parent, TTreeView& tree) : QWidget(parent), tree_(tree) {
    setAccessibleName(QStringLiteral("Summary of records"));
    // The grip has no behaviour of its own; eventFilter turns presses and drags on it into
    // heightChosen.
    grip_ = new QWidget(this);
    grip_->setFixedHeight(5);
    grip_->setCursor(Qt::SizeVerCursor);
    grip_->setAccessibleName(QStringLiteral("Resize the summary"));
    grip_->installEventFilter(this);
    title_ = new QLabel(this);
    title_->setAccessibleName(QStringLiteral("Summary"));
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    close_ = new QToolButton(this);
    close_->setText(QStringLiteral("\u2715"));
    close_->setAutoRaise(true);
    close_->setAccessibleName(QStringLiteral("Close the summary"));
    close_->setToolTip(QStringLiteral("Close the summary (Escape)"));
    connect(close_, &QToolButton::clicked, this, &SummaryPanel::Close);

    model_ = new SummaryModel(this);
    table_ = new QTableView(this);
    table_->setAccessibleName(QStringLiteral("Members of the records"));
    table_->setModel(model_);
    table_->setSortingEnabled(true);
    // Rows stay in the order first met until a header is clicked.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->horizontalHeader()->setSortIndicatorClearable(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of the font's height plus 4 pixels, so rows are not measured one by
    // one.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // With this off, Tab leaves the table instead of moving between cells.
    table_->setTabKeyNavigation(false);
    table_->installEventFilter(this);
    connect(table_, &QTableView::clicked, this, &SummaryPanel::chooseRow);

    // Escape anywhere in the panel stops a summary under way, else closes the panel.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while the focus is in the panel or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (Running()) {
            Stop();
        } else {
            Close();
        }
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 0, 0, 0);
    top->addWidget(title_, 1);
    top->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grip_);
    layout->addLayout(top);
    layout->addWidget(table_, 1);

    // A load clears the store: the summary stops reading it first, and what it showed goes.
    connect(&tree_.Model(), &TreeModel::documentClearing, this, [this] {
        // Runs on documentClearing, so the worker is cancelled before the store it reads is
        // emptied.
        drop();
        model_->Clear();
        title_->clear();
    });
    hide();
}

SummaryPanel::~SummaryPanel() = default;

void SummaryPanel::Summarise(const RecordArray& records) {
    if (!worker_) {
        // Queued, so takeReport runs later from the panel's event loop rather than inside the
        // worker's callback.
        worker_ = std::make_unique<SummaryWorker>([this] {
            QMetaObject::invokeMethod(this, &SummaryPanel::takeReport, Qt::QueuedConnection);
        });
    }
    const NodeStore& store = tree_.Model().store();
    // The returned run number is what takeReport matches. A report still pending from an earlier
    // run is then ignored.
    run_ = worker_->summarise(store.snapshot(records.last), records);
    records_ = records;
    // The old table and sort indicator go at once, so the new result appears in the order first
    // met.
    model_->Clear();
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    title_->setText(QStringLiteral("Summarising ") + arrayName() + QStringLiteral("\u2026"));
    show();
}

void SummaryPanel::Stop() {
    if (Running()) {
        worker_->stop();
    }
}

void SummaryPanel::Close() {
    // Read before drop, which cancels the worker and so changes Running().
    const bool wasRunning = Running();
    drop();
    hide();
    emit closed();
    if (wasRunning) {
        emit finished();
    }
}

void SummaryPanel::drop() {
    if (worker_ && worker_->Running()) {
        worker_->cancel();
        emit finished();
    }
    // Clears the run number that takeReport matches reports against.
    run_ = 0;
}

// "the records of features", or of a root array or JSON Lines text "the records".
QString SummaryPanel::arrayName() const {
    if (records_.path.empty()) {
        return QStringLiteral("the records");
    }
    return QStringLiteral("the records of ") + QString::fromStdU16String(records_.path);
}

void SummaryPanel::takeReport() {
    if (!worker_) {
        return;
    }
    std::optional<SummaryReport> report = worker_->take();
    // take may yield no report, or the report of a run since replaced or dropped.
    if (!report || report->run != run_) {
        return;
    }
    if (!report->error.empty()) {
        title_->setText(QString::fromStdString(report->error));
    } else {
        const QString figures = recordCount(report->records) + QStringLiteral(", ") +
                                memberCount(report->members.size());
        const QString of = records_.path.empty()
                               ? QString()
                               : QStringLiteral(" of ") + QString::fromStdU16String(records_.path);
        // A stopped run reads "Stopped: <figures> read of <path>"; a finished one reads "Summary
        // of <path>: <figures>". With an empty path, " of <path>" is left out of either.
        title_->setText(report->stopped
                            ? QStringLiteral("Stopped: ") + figures + QStringLiteral(" read") + of
                            : QStringLiteral("Summary") + of + QStringLiteral(": ") + figures);
    }
    // The report's members go into the table even when it carries an error.
    model_->SetSummary(report->records, std::move(report->members));
    fitColumns();
    emit finished();
}

// Each column as wide as its texts, up to a share of the table, so that deep paths and long
// values leave room for the others; a cell's tooltip holds its whole text.
void SummaryPanel::fitColumns() {
    table_->resizeColumnsToContents();
    QHeaderView* header = table_->horizontalHeader();
    // The cap is a quarter of the viewport width, but never below the header's minimum section
    // size. With an 800-pixel viewport, a 350-pixel column is cut to 200 and a 120-pixel one
    // stays.
    const int widest = std::max(header->minimumSectionSize(), table_->viewport()->width() / 4);
    for (int column = 0; column < header->count(); ++column) {
        if (header->sectionSize(column) > widest) {
            header->resizeSection(column, widest);
        }
    }
}

void SummaryPanel::chooseRow(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const std::u8string_view name = memberName(model_->Member(index.row()).path);
    // A path whose member name is empty asks for nothing.
    if (!name.empty()) {
        emit memberChosen(QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                            static_cast<qsizetype>(name.size())));
    }
}

bool SummaryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseRow(table_->currentIndex());
            // Consumed, so the table does not handle Enter as well.
            return true;
        }
    }
    if (watched == grip_) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Where in the grip the press landed, so the panel's top edge keeps that distance from
            // the pointer while dragging.
            dragOffset_ = mouse->position().toPoint().y();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The new top in the panel's coordinates. With height 300, a press at grip y 2 and the
            // pointer at panel y 52, top is 50 and the panel asks for 250 pixels.
            const int top = mapFromGlobal(mouse->globalPosition().toPoint()).y() - dragOffset_;
            emit heightChosen(height() - top);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tarvo
