#pragma once

#include <QObject>

#include "ui/memo_lines.h"
#include "ui/tree_view.h"

class QAction;
class QToolButton;
class QWidget;

namespace tarvo {

// The ways the tree and the listing may show a document beyond the default look, each a
// checkable command with a key of its own, gathered in the menu of a "View" button:
// "Values as written" (Ctrl+Shift+W) shows numbers and literals as the document writes
// them ("1.50", "0x1F", "true") instead of as read ("1.5", "31", "-1"); "Arrays as nodes"
// (Ctrl+Shift+A) shows each array in the tree as a node of its own, "name [count]", with
// its elements under it. Turning one on or off repaints the views and keeps the selection.
class ViewOptions final : public QObject {
    Q_OBJECT
public:
    // The button goes on `bar`, the commands' keys work anywhere in `window`.
    ViewOptions(TTreeView& tree, TMemoLines& lines, QWidget* bar, QWidget* window);

    QToolButton* Button() const { return button_; }
    QAction* ValuesAsWrittenAction() const { return valuesAsWritten_; }
    bool ValuesAsWritten() const;
    void SetValuesAsWritten(bool on);
    QAction* ArraysAsNodesAction() const { return arraysAsNodes_; }
    bool ArraysAsNodes() const;
    void SetArraysAsNodes(bool on);

private:
    void showValues(bool asWritten);

    TTreeView& tree_;
    TMemoLines& lines_;
    QAction* valuesAsWritten_;
    QAction* arraysAsNodes_;
    QToolButton* button_;
};

}  // namespace tarvo
