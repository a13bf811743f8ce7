#include "ui/memo_lines.h"

#include "platform/exception.h"
#include "ui/node_text.h"

namespace tarvo {

void TMemoLines::append(std::uint32_t ref) {
    if (updateDepth_ == 0) {
        beginInsertRows({}, announced_, announced_);
        refs_.push_back(ref);
        ++announced_;
        endInsertRows();
        return;
    }
    refs_.push_back(ref);
}

void TMemoLines::Add(const QString& line) {
    if (plain_.size() >= kPlainBit) {
        throw Exception("Too many lines");
    }
    plain_.push_back(line);
    append(static_cast<std::uint32_t>(plain_.size() - 1) | kPlainBit);
}

void TMemoLines::AddNode(TTreeNode node) {
    store_ = node.Store();
    append(node.Id());
}

void TMemoLines::EndUpdate() {
    if (--updateDepth_ > 0) {
        return;
    }
    const auto total = static_cast<int>(refs_.size());
    if (total > announced_) {
        beginInsertRows({}, announced_, total - 1);
        announced_ = total;
        endInsertRows();
    }
}

void TMemoLines::Clear() {
    beginResetModel();
    refs_.clear();
    plain_.clear();
    plain_.shrink_to_fit();
    store_ = nullptr;
    announced_ = 0;
    endResetModel();
}

QString TMemoLines::Strings(int index, qsizetype limit) const {
    const std::uint32_t ref = refs_[static_cast<std::size_t>(index)];
    if (ref & kPlainBit) {
        return plain_[ref & ~kPlainBit].left(limit);
    }
    return nodeListingLine(*store_, ref, limit);
}

qsizetype TMemoLines::Length(int index) const {
    const std::uint32_t ref = refs_[static_cast<std::size_t>(index)];
    if (ref & kPlainBit) {
        return plain_[ref & ~kPlainBit].size();
    }
    return static_cast<qsizetype>(nodeListingLineLength(*store_, ref));
}

NodeStore::Id TMemoLines::NodeAt(int index) const {
    const std::uint32_t ref = refs_[static_cast<std::size_t>(index)];
    return ref & kPlainBit ? NodeStore::kNone : ref;
}

// Node lines come in node order, so a binary search finds a node's line; plain lines
// (never mixed with node lines in the window) are searched one by one.
int TMemoLines::LineOf(NodeStore::Id node) const {
    if (!plain_.empty()) {
        for (int line = 0; line < announced_; ++line) {
            if (refs_[static_cast<std::size_t>(line)] == node) {
                return line;
            }
        }
        return -1;
    }
    int low = 0;
    int high = announced_;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (refs_[static_cast<std::size_t>(middle)] < node) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < announced_ && refs_[static_cast<std::size_t>(low)] == node ? low : -1;
}

int TMemoLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announced_;
}

QVariant TMemoLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    return Strings(index.row());
}

}  // namespace tarvo
