#pragma once

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "load/summary_worker.h"
#include "model/record_array.h"
#include "ui/summary_model.h"
#include "ui/tree_view.h"

namespace tarvo {

// The summary of records below the views: a title that says what is summarised, a close
// button, and a table of the members (SummaryModel) that sorts by the column whose header
// is clicked. The summary runs on a worker (SummaryWorker) over the tree's document and
// the table shows it at the end; a new document drops it. A click on a row, or Enter on
// it, asks to find that member's name. The strip along the top edge resizes the panel.
// Escape in the panel stops a summary under way, and else closes the panel, as the close
// button does.
//
// The tree's document must outlive the panel, whose worker reads its nodes.
class SummaryPanel final : public QWidget {
    Q_OBJECT
public:
    SummaryPanel(QWidget* parent, TTreeView& tree);
    ~SummaryPanel() override;

    // Shows the panel and summarises `records` of the tree's document, dropping a summary
    // under way.
    void Summarise(const RecordArray& records);
    // Ends the summary under way: the table shows the records read so far.
    void Stop();
    bool Running() const { return worker_ && worker_->Running(); }
    // The share of the nodes read, from 0 to 1, while a summary runs.
    double Progress() const { return worker_ ? worker_->Progress() : 0.0; }
    // Hides the panel, dropping a summary under way.
    void Close();

    QLabel* Title() const { return title_; }
    QToolButton* CloseButton() const { return close_; }
    QTableView* Table() const { return table_; }
    SummaryModel& Model() const { return *model_; }
    QWidget* Grip() const { return grip_; }
    // Where the summary shown was taken: the records' nodes start at the first.
    const RecordArray& Records() const { return records_; }

signals:
    // A summary ended, or was dropped by Close or a new document.
    void finished();
    // The member `name` is to be found among the records.
    void memberChosen(const QString& name);
    // The panel is to be `height` pixels high, as a drag of its top edge asks.
    void heightChosen(int height);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeReport();
    void drop();
    void chooseRow(const QModelIndex& index);
    void fitColumns();
    QString arrayName() const;

    TTreeView& tree_;
    QWidget* grip_;
    QLabel* title_;
    QToolButton* close_;
    QTableView* table_;
    SummaryModel* model_;
    std::unique_ptr<SummaryWorker> worker_;
    std::uint64_t run_ = 0;
    RecordArray records_;
    int dragOffset_ = 0;
};

}  // namespace tarvo
