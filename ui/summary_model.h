#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "model/record_summary.h"

namespace tarvo {

// The summary of records as a table: a row per member path, first in the order first met,
// a column per figure with the texts tarvo-dump --summary prints, except that `present`
// also gives the share of the records. Sorts by any column: the path, kinds and most common
// values by their texts, the rest as numbers (min and max by the number, else the string
// length they show); rows with nothing in the column come last, and equal ones keep their
// order.
class SummaryModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SummaryModel(QObject* parent = nullptr);

    void SetSummary(std::uint64_t records, std::vector<MemberSummary> members);
    void Clear();
    std::uint64_t Records() const { return records_; }
    const MemberSummary& Member(int row) const { return members_[order_[row]]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString cellText(const MemberSummary& member, int column) const;

    std::uint64_t records_ = 0;
    std::vector<MemberSummary> members_;
    std::vector<int> order_;  // the member shown in each row
};

}  // namespace tarvo
