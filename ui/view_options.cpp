/*
 * Builds the View menu of two checkable actions, Values as written and Arrays as nodes, and hangs
 * it on a tool button in the top bar. Each action's toggled signal is the one path to a change.
 * Values as written sets the value look on the tree's model and on the listing. Arrays as nodes
 * switches how the model shows arrays. The Set methods only check or uncheck an action, so they
 * reach the model through those same signals.
 */
#include "ui/view_options.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace tarvo {

ViewOptions::ViewOptions(TTreeView& tree, TMemoLines& lines, QWidget* bar, QWidget* window)
    : QObject(window), tree_(tree), lines_(lines) {
    valuesAsWritten_ = new QAction(QStringLiteral("Values as written"), window);
    valuesAsWritten_->setCheckable(true);
    valuesAsWritten_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    valuesAsWritten_->setShortcutContext(Qt::WindowShortcut);
    valuesAsWritten_->setToolTip(
        QStringLiteral("Show numbers and literals as the document writes them (Ctrl+Shift+W)"));
    // Added to the window so that its shortcut works while the menu is closed.
    window->addAction(valuesAsWritten_);
    connect(valuesAsWritten_, &QAction::toggled, this, &ViewOptions::showValues);

    arraysAsNodes_ = new QAction(QStringLiteral("Arrays as nodes"), window);
    arraysAsNodes_->setCheckable(true);
    arraysAsNodes_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    arraysAsNodes_->setShortcutContext(Qt::WindowShortcut);
    arraysAsNodes_->setToolTip(QStringLiteral(
        "Show each array as a node of its own, with its element count (Ctrl+Shift+A)"));
    window->addAction(arraysAsNodes_);
    // The model resets its views itself for this switch, so no repaint is asked for here.
    connect(arraysAsNodes_, &QAction::toggled, this,
            [this](bool on) { tree_.Model().showArrays(on); });

    auto* menu = new QMenu(window);
    menu->setAccessibleName(QStringLiteral("View options"));
    menu->addAction(valuesAsWritten_);
    menu->addAction(arraysAsNodes_);
    button_ = new QToolButton(bar);
    button_->setText(QStringLiteral("Vi&ew"));
    button_->setToolTip(QStringLiteral("How the tree and the listing show the document (Alt+E)"));
    button_->setAccessibleName(QStringLiteral("View options"));
    button_->setPopupMode(QToolButton::InstantPopup);
    // Reached by its key, as the top bar's other buttons are, and out of the Tab order.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setMenu(menu);
}

bool ViewOptions::ValuesAsWritten() const {
    return valuesAsWritten_->isChecked();
}

void ViewOptions::SetValuesAsWritten(bool on) {
    // setChecked emits toggled only when the state changes: a new state reaches showValues, and
    // the same state again does nothing.
    valuesAsWritten_->setChecked(on);
}

bool ViewOptions::ArraysAsNodes() const {
    return arraysAsNodes_->isChecked();
}

void ViewOptions::SetArraysAsNodes(bool on) {
    // As above, a change reaches the model through the toggled connection.
    arraysAsNodes_->setChecked(on);
}

void ViewOptions::showValues(bool asWritten) {
    const ValueLook look = asWritten ? ValueLook::Written : ValueLook::Shown;
    tree_.Model().setValueLook(look);
    // The model's change names the root rows; a view repaints only those, so it is told to
    // repaint the rest it shows.
    tree_.viewport()->update();
    lines_.SetValueLook(look);
}

}  // namespace tarvo
