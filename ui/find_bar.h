#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "load/find_worker.h"
#include "model/find_options.h"
#include "ui/match_filter.h"
#include "ui/tree_view.h"

namespace tarvo {

// The find field of the top bar with its options and its "k of N" count. Typing looks for
// the text in the tree's captions (or only in names, or only in values), ignoring case
// unless asked to match it, as a whole word if asked, taken as a regular expression if
// asked, from the selected node on; a pattern that does not compile says why and searches
// nothing. Alt+N goes round the scopes, Alt+C, Alt+W and Alt+R turn matching case, whole
// words and regular expressions on and off, and a change searches again. Enter or F3 goes to the
// next match, Shift+Enter or Shift+F3 to the previous, wrapping at the ends; a match is selected in
// the tree, which the listing follows, with its parents opened, and moving on to another match
// closes those that only the search opened; while the field has the focus the tree shows the match
// in its colours for an unfocused selection. Escape ends the search and gives the tree the focus; a
// new document empties the field. The search runs on a worker thread over the nodes the tree shows,
// also while a document loads, and never makes the window wait. With "show only matches" on
// (Alt+F), the tree and the listing show only the matches with their ancestors (MatchFilter); a
// change of text or options filters again, an empty text shows everything, Escape stops the filter
// where it is.
//
// The tree's document must outlive the bar, whose search reads its nodes.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    FindBar(QWidget* parent, TTreeView* tree);
    ~FindBar() override;

    QLineEdit* Field() const { return field_; }
    // "k of N", empty while no search is shown.
    QString CountText() const { return count_->text(); }
    // True while the last search found nothing.
    bool NothingFound() const { return nothingFound_; }
    // True once the count covers every node searched.
    bool CountDone() const { return counted_; }
    // Why the field's text cannot be searched for, empty when it can.
    QString PatternError() const { return patternError_; }
    FindOptions Options() const;
    // Sets the options' controls, searching again if a search is shown.
    void SetOptions(const FindOptions& options);
    QComboBox* ScopeBox() const { return scope_; }
    QToolButton* MatchCaseButton() const { return matchCase_; }
    QToolButton* WholeWordButton() const { return wholeWord_; }
    QToolButton* RegexButton() const { return regex_; }
    QToolButton* ShowOnlyMatchesButton() const { return showOnlyMatches_; }
    bool ShowOnlyMatches() const { return showOnlyMatches_->isChecked(); }
    void SetShowOnlyMatches(bool on) { showOnlyMatches_->setChecked(on); }
    // The filter "show only matches" drives; the bar works without one.
    void SetMatchFilter(MatchFilter* filter);
    // The place the window gives the bar, as wide as fits up to a limit.
    QSize sizeHint() const override;

    // Ctrl+F: the field takes the focus with its text selected.
    void open();
    void findNext();
    void findPrevious();
    // Escape: the search ends, the tree takes the focus; the selection stays.
    void close();
    // Finds `name` among the nodes' names from the node `from` on, as a whole word with its
    // case matched and taken as it is: a member of the summary of records. The field and
    // the options show the search, so F3 goes on from there.
    void FindName(const QString& name, NodeStore::Id from);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    QToolButton* optionButton(const QString& text, const QString& name, const QString& key);
    void nextScope();
    void optionsChanged();
    void filterMatches();
    void filterChanged();
    void setPatternError(const QString& error);
    void find(NodeStore::Id from, bool forward);
    void takeReports();
    void showReport(const FindReport& report);
    void showMatch(NodeStore::Id id);
    void closeWhatTheSearchOpened(NodeStore::Id match);
    void nodeCollapsed(const QModelIndex& index);
    void showCount();
    void setCountText(const QString& text);
    QString countName() const;
    void setNothingFound(bool nothing);
    void nodesAdded();
    void extendSearch();
    void storeCleared();
    NodeStore::Id selectedNode() const;

    TTreeView* tree_;
    QLineEdit* field_;
    QComboBox* scope_;
    QToolButton* matchCase_;
    QToolButton* wholeWord_;
    QToolButton* regex_;
    QToolButton* showOnlyMatches_;
    MatchFilter* filter_ = nullptr;
    QLabel* count_;
    QString patternError_;
    std::unique_ptr<FindWorker> worker_;
    std::uint64_t search_ = 0;  // the search shown, 0 for none
    NodeStore::Id match_ = NodeStore::kNone;
    // The nodes the search shown opened to show its matches and that are still open.
    std::vector<NodeStore::Id> opened_;
    std::size_t rank_ = 0;
    std::size_t total_ = 0;
    bool counted_ = false;
    bool nothingFound_ = false;
    QTimer extendTimer_;
};

}  // namespace tarvo
