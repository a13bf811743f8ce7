/*
 * Serves a TMemo's lines as a flat list model. Rows below plainAnnounced_ are plain lines and the
 * rows after them are document lines, either all of the document's or only those a VisibleTree
 * filter keeps. Added lines stay hidden until announce() tells views of them in one row insertion,
 * so Count() grows only when an update closes, a load slice ends, or a plain line is added outside
 * an update. List, Clear, ShowOnly and a cleared document reset the rows as a whole, while
 * announce() and ShowMore insert rows.
 */
#include "ui/memo_lines.h"

#include "platform/exception.h"
#include "ui/document_events.h"
#include "ui/node_text.h"

namespace tarvo {

void TMemoLines::List(Document& document) {
    // The reset comes before the connections so that views drop their rows first; the
    // DocumentEvents object is a child of this and is deleted along with it.
    beginResetModel();
    document_ = &document;
    linesAnnounced_ = 0;
    endResetModel();
    auto* events = new DocumentEvents(document, this);
    // Each load slice is wrapped in an update, so the new lines of one slice arrive in one
    // insertion.
    connect(events, &DocumentEvents::sliceBegan, this, [this] { BeginUpdate(); });
    connect(events, &DocumentEvents::sliceEnded, this, [this] { EndUpdate(); });
    connect(events, &DocumentEvents::aboutToClear, this, [this] { beginResetModel(); });
    // A cleared document also drops the filter shown.
    connect(events, &DocumentEvents::wasCleared, this, [this] {
        kept_.reset();
        linesAnnounced_ = 0;
        endResetModel();
    });
    // Announces the lines the document already had when it was listed.
    announce();
}

void TMemoLines::Add(const QString& line) {
    // Rows are ints, so at most INT_MAX plain lines are held; one more throws before the vector
    // grows.
    if (plain_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Exception("Too many lines");
    }
    plain_.push_back(line);
    // Inside an update the line waits, unread by Strings, until EndUpdate announces it.
    if (updateDepth_ == 0) {
        announce();
    }
}

void TMemoLines::EndUpdate() {
    if (--updateDepth_ == 0) {
        announce();
    }
}

// Plain lines come before the document's, so those wait for their rows to be announced
// first.
void TMemoLines::announce() {
    // New plain rows go just after the announced plain ones, which puts them before the document
    // rows. With 2 plain and 3 document rows shown and 1 plain line added, row 2 is inserted and
    // the document rows move to 3..5.
    if (plainCount() > plainAnnounced_) {
        beginInsertRows({}, plainAnnounced_, plainCount() - 1);
        plainAnnounced_ = plainCount();
        endInsertRows();
    }
    // A filter shown announces its own lines as it grows.
    if (kept_) {
        return;
    }
    const int lines = document_ ? static_cast<int>(document_->lines().size()) : 0;
    if (lines > linesAnnounced_) {
        // With 2 plain and 3 document rows shown and the document grown to 7 lines, rows 5..8 are
        // inserted.
        beginInsertRows({}, Count(), plainAnnounced_ + lines - 1);
        linesAnnounced_ = lines;
        endInsertRows();
    }
}

void TMemoLines::Clear() {
    if (plain_.empty()) {
        return;
    }
    beginResetModel();
    plain_.clear();
    // shrink_to_fit gives back the vector's storage, which clear() alone keeps.
    plain_.shrink_to_fit();
    plainAnnounced_ = 0;
    endResetModel();
}

QString TMemoLines::Strings(int index, qsizetype limit) const {
    if (index < plainAnnounced_) {
        // Only announced plain lines are read from plain_; every later row maps to a document
        // node.
        return plain_[static_cast<std::size_t>(index)].left(limit);
    }
    return nodeListingLine(document_->store(), NodeAt(index), limit, look_);
}

qsizetype TMemoLines::Length(int index) const {
    if (index < plainAnnounced_) {
        return plain_[static_cast<std::size_t>(index)].size();
    }
    return static_cast<qsizetype>(nodeListingLineLength(document_->store(), NodeAt(index), look_));
}

NodeStore::Id TMemoLines::NodeAt(int index) const {
    if (index < plainAnnounced_) {
        return NodeStore::kNone;
    }
    const auto line = static_cast<std::size_t>(index - plainAnnounced_);
    // Document rows count from 0 after the plain ones, and index into the filter's lines while a
    // filter is shown.
    return kept_ ? kept_->lineNode(line) : document_->lines()[line];
}

void TMemoLines::SetValueLook(ValueLook look) {
    if (look == look_) {
        return;
    }
    // The signal comes before look_ changes, so listeners still read the lines the old way.
    emit valueLookChanging();
    look_ = look;
    if (Count() > 0) {
        emit dataChanged(index(0), index(Count() - 1), {Qt::DisplayRole});
    }
}

void TMemoLines::ShowOnly(std::shared_ptr<const VisibleTree> kept) {
    beginResetModel();
    kept_ = std::move(kept);
    // A reset announces the whole filter or the whole document at once.
    linesAnnounced_ = static_cast<int>(kept_       ? kept_->lineCount()
                                       : document_ ? document_->lines().size()
                                                   : 0);
    endResetModel();
}

void TMemoLines::ShowMore(std::shared_ptr<const VisibleTree> kept) {
    // With no filter shown there are no filtered rows to grow, so this resets like ShowOnly.
    if (!kept_) {
        ShowOnly(std::move(kept));
        return;
    }
    kept_ = std::move(kept);
    const auto lines = static_cast<int>(kept_->lineCount());
    if (lines > linesAnnounced_) {
        beginInsertRows({}, Count(), plainAnnounced_ + lines - 1);
        linesAnnounced_ = lines;
        endInsertRows();
    }
}

// The document's lines come in node order, so a binary search finds a node's line.
int TMemoLines::LineOf(NodeStore::Id node) const {
    if (!document_) {
        return -1;
    }
    if (kept_) {
        const std::ptrdiff_t line = kept_->lineOf(node);
        // A line of the filter that is not announced yet counts as none.
        return line < 0 || line >= linesAnnounced_ ? -1 : plainAnnounced_ + static_cast<int>(line);
    }
    const LineRefs& lines = document_->lines();
    int low = 0;
    // A lower-bound search over the announced lines only. For lines [3, 7, 9] and node 7 it stops
    // at 1 and gives plainAnnounced_ + 1; for node 8 it stops at 2, where 9 is not 8, and gives
    // -1.
    int high = linesAnnounced_;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (lines[static_cast<std::size_t>(middle)] < node) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < linesAnnounced_ && lines[static_cast<std::size_t>(low)] == node
               ? plainAnnounced_ + low
               : -1;
}

int TMemoLines::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : Count();
}

QVariant TMemoLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    return Strings(index.row());
}

}  // namespace tarvo
