#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "ui/tree_view.h"

class QCompleter;
class QStringListModel;

namespace tarvo {

// The path field of the top bar. It shows the selected node's path as the tree's copy of a
// path gives it, and takes a typed one in the reader's form, jq, JSON Pointer or JSONPath:
// Enter selects that node with its parents opened (the listing follows the tree); a path
// that is not all there tints the field, says in its tooltip which step is missing and
// selects the deepest node found (or shown, while only matches are shown). While typing, the member
// names of the node reached so far are offered. Ctrl+L takes the focus to it, Escape gives it back
// to the tree; leaving the field shows the selected node's path again.
//
// The tree's document must outlive the bar.
class PathBar final : public QWidget {
    Q_OBJECT
public:
    PathBar(QWidget* parent, TTreeView* tree);

    QLineEdit* Field() const { return field_; }
    // Why the last path typed was not found; empty when it was.
    QString Failure() const { return failure_; }
    QSize sizeHint() const override;

    // Ctrl+L: the field takes the focus with its text selected.
    void open();
    // Enter: goes to the path typed.
    void go();
    // Escape: the tree takes the focus; the field shows the selected node's path again.
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelected();
    void textEdited(const QString& text);
    void offerCompletions(const QString& text);
    void fail(const QString& failure);
    void setFailure(const QString& failure);

    TTreeView* tree_;
    QLineEdit* field_;
    QCompleter* completer_;
    QStringListModel* completions_;
    // The path whose node's members are offered, as typed.
    QString completionBase_;
    bool completionsValid_ = false;
    QString failure_;
    // While the user edits the field, a new selection does not replace what they typed.
    bool editing_ = false;
};

}  // namespace tarvo
