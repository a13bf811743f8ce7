/*
 * Presents a record summary as a Qt table model. Rows are reached through order_, a permutation
 * mapping each shown row to an index in members_, so sorting reorders order_ and leaves the
 * members in place. Cell texts come from appendSummaryCell, except for the present column, which
 * also uses the record count. sort builds one key per member, stable-sorts order_ with rows
 * lacking a key placed last, then moves persistent indexes so views keep their selection on the
 * same members.
 */
#include "ui/summary_model.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "model/record_summary_texts.h"

namespace tarvo {
namespace {

QString qText(std::u8string_view text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                             static_cast<qsizetype>(text.size()));
}

// Every column except Path, Kinds and Top counts as a number: it is right-aligned and sorted by
// numberKey.
bool isNumberColumn(SummaryColumn column) {
    return column != SummaryColumn::Path && column != SummaryColumn::Kinds &&
           column != SummaryColumn::Top;
}

// What a number column sorts by; nothing where it shows nothing.
std::optional<double> numberKey(const MemberSummary& member, SummaryColumn column) {
    switch (column) {
        case SummaryColumn::Present:
            return static_cast<double>(member.present);
        case SummaryColumn::Nulls:
            return static_cast<double>(member.nulls);
        case SummaryColumn::Distinct:
            return static_cast<double>(member.distinct);
        case SummaryColumn::Min:
        case SummaryColumn::Max: {
            const bool min = column == SummaryColumn::Min;
            // Min and max sort by the numeric value when the member had a number. Otherwise they
            // sort by the shortest or longest string length, and with neither the row has no key.
            if (!member.minNumber.empty()) {
                return min ? member.minValue : member.maxValue;
            }
            if (member.hasStrings) {
                return static_cast<double>(min ? member.shortestString : member.longestString);
            }
            return std::nullopt;
        }
        // In any other number column every row lacks a key, so the comparator never orders two
        // rows and the first-met order stays.
        default:
            return std::nullopt;
    }
}

}  // namespace

SummaryModel::SummaryModel(QObject* parent) : QAbstractTableModel(parent) {}

// order_ becomes the identity 0..n-1 inside the reset, so a new summary shows its members in the
// order given.
void SummaryModel::SetSummary(std::uint64_t records, std::vector<MemberSummary> members) {
    beginResetModel();
    records_ = records;
    members_ = std::move(members);
    order_.resize(members_.size());
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

void SummaryModel::Clear() {
    SetSummary(0, {});
}

int SummaryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int SummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kSummaryColumns);
}

QString SummaryModel::cellText(const MemberSummary& member, int column) const {
    const auto which = static_cast<SummaryColumn>(column);
    // The present share needs records_, which appendSummaryCell does not take.
    if (which == SummaryColumn::Present) {
        return qText(presentShareText(member.present, records_));
    }
    std::u8string text;
    appendSummaryCell(text, member, which);
    return qText(text);
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            // Member maps the shown row through order_. The tooltip and accessible text carry the
            // same full text as the cell.
            return cellText(Member(index.row()), index.column());
        case Qt::TextAlignmentRole:
            if (isNumberColumn(static_cast<SummaryColumn>(index.column()))) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return qText(summaryColumnName(static_cast<SummaryColumn>(section)));
}

void SummaryModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    const auto which = static_cast<SummaryColumn>(column);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Kept to map old persistent rows to their members once order_ changes.
    const std::vector<int> before = order_;
    // Starting again from the first-met order means rows with equal keys keep that order, not the
    // one left by an earlier sort.
    std::iota(order_.begin(), order_.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    if (isNumberColumn(which)) {
        std::vector<std::optional<double>> keys;
        keys.reserve(members_.size());
        for (const MemberSummary& member : members_) {
            keys.push_back(numberKey(member, which));
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            // Rows without a key go last in either direction, and two such rows compare equal.
            // With keys {3, none, 1}, ascending gives rows 2, 0, 1 and descending gives 0, 2, 1.
            if (!keys[a] || !keys[b]) {
                return keys[a].has_value() && !keys[b];
            }
            return descending ? *keys[b] < *keys[a] : *keys[a] < *keys[b];
        });
    } else {
        std::vector<std::u8string> keys(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            appendSummaryCell(keys[i], members_[i], which);
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            // Empty texts go last in the same way; other texts compare as UTF-8 bytes.
            if (keys[a].empty() || keys[b].empty()) {
                return !keys[a].empty() && keys[b].empty();
            }
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    }
    // The rows selected or current stay with their members.
    std::vector<int> rowOf(members_.size());
    // rowOf is the inverse of order_: the new row of each member.
    for (std::size_t row = 0; row < order_.size(); ++row) {
        rowOf[order_[row]] = static_cast<int>(row);
    }
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex& index : old) {
        // Old row, then member, then new row. With before {2, 0, 1}, an index on row 0 is member
        // 2; after the sort it lands at rowOf[2].
        moved.append(this->index(rowOf[before[index.row()]], index.column()));
    }
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tarvo
