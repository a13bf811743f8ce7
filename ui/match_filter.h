#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "load/filter_worker.h"
#include "model/find_options.h"
#include "ui/memo_lines.h"
#include "ui/tree_view.h"

namespace tarvo {

// Shows only the nodes that match a find's text, with their ancestors, in the tree and the
// listing. The filter runs on a worker of its own and hands over the kept nodes as it goes;
// the views change to the first hand-over (until then they show what they showed) and grow
// with the later ones, also as a loading document adds nodes. The selected node stays
// selected wherever the views show it. Showing everything again restores the full views,
// the selection kept and scrolled into view. A new document ends the filter.
//
// The tree's document must outlive the filter, which reads its nodes.
class MatchFilter final : public QObject {
    Q_OBJECT
public:
    MatchFilter(TTreeView& tree, TMemoLines& lines, QObject* parent = nullptr);
    ~MatchFilter() override;

    // Filters by `text` matched as `options` say; nothing changes when that filter is shown
    // and running already, or when `text` is no valid pattern. An empty text shows
    // everything.
    void showMatches(const QString& text, const FindOptions& options);
    void showAll();
    // Stops the filter where it is: the views keep what it kept so far.
    void stop();

    // A filter is shown, or will be once its first nodes are kept.
    bool Active() const { return active_; }
    // The views show only what a filter kept.
    bool Shown() const { return tree_.Model().shownOnly() != nullptr; }
    std::size_t Matches() const { return matches_; }
    // The nodes the filter has looked at so far.
    std::size_t Filtered() const { return filtered_; }
    // The filter has looked at every node there is so far.
    bool Done() const { return done_; }
    bool Stopped() const { return stopped_; }

signals:
    // What the views show, or the counts, changed.
    void changed();

private:
    void takeReports();
    void showReport(const FilterReport& report);
    void select(NodeStore::Id id);
    void documentGrew();
    void extend();
    void documentClearing();
    void reset();

    TTreeView& tree_;
    TMemoLines& lines_;
    std::unique_ptr<FilterWorker> worker_;
    std::uint64_t filter_ = 0;  // the filter asked for, 0 for none
    QString text_;
    FindOptions options_;
    bool active_ = false;
    bool firstReport_ = false;  // the next report replaces the views' filter
    bool stopped_ = false;
    bool done_ = false;
    std::size_t matches_ = 0;
    std::size_t filtered_ = 0;
    QTimer extendTimer_;
};

}  // namespace tarvo
