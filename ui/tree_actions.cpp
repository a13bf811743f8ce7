#include "ui/tree_actions.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimerEvent>
#include <QToolTip>
#include <chrono>

#include "ui/node_clipboard.h"
#include "ui/node_text.h"

namespace tarvo {
namespace {

// An expansion or collapse works for at most this long per turn of the event loop.
constexpr std::chrono::milliseconds kSweepSlice{8};
// Nodes handled between looks at the clock: reading it costs more than a node.
constexpr int kNodesPerClockCheck = 64;

}  // namespace

TreeActions::TreeActions(TTreeView& tree) : QObject(&tree), tree_(tree) {
    tree_.installEventFilter(this);
    tree_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&tree_, &QWidget::customContextMenuRequested, this, &TreeActions::showMenu);
    // A new document ends whatever ran over the old one.
    connect(&tree_.Model(), &QAbstractItemModel::modelReset, this, &TreeActions::stop);
}

void TreeActions::copyValue(NodeStore::Id id) const {
    copyToClipboard(nodeValueText(tree_.Model().store(), id));
}

void TreeActions::copyName(NodeStore::Id id) const {
    copyToClipboard(nodeNameText(tree_.Model().store(), id));
}

// The root's path is empty: it is copied as "", which a clipboard keeps and a reader sees.
void TreeActions::copyPath(NodeStore::Id id) const {
    const QString path = nodePathText(tree_.Model().store(), id);
    copyToClipboard(path.isEmpty() ? QStringLiteral("\"\"") : path);
}

void TreeActions::copyJqPath(NodeStore::Id id) const {
    copyToClipboard(nodePathText(tree_.Model().store(), id, CopiedPathForm::Jq));
}

void TreeActions::copyPointerPath(NodeStore::Id id) const {
    copyToClipboard(nodePathText(tree_.Model().store(), id, CopiedPathForm::Pointer));
}

void TreeActions::copyJavaScriptPath(NodeStore::Id id) const {
    copyToClipboard(nodePathText(tree_.Model().store(), id, CopiedPathForm::JavaScript));
}

void TreeActions::copyLine(NodeStore::Id id) const {
    const TreeModel& model = tree_.Model();
    copyToClipboard(nodeListingLine(model.store(), id, kWholeText, model.valueLook()));
}

void TreeActions::copySubtree(NodeStore::Id id) const {
    copyToClipboard(subtreeListing(tree_.Model().store(), id, tree_.Model().valueLook()));
}

bool TreeActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &tree_) {
        return QObject::eventFilter(watched, event);
    }
    // The desktop sends the Menu key's event at the mouse pointer, wherever that is.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        showMenuAtCurrent();
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) ||
        (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
        showMenuAtCurrent();
        return true;
    }
    const NodeStore::Id current = tree_.Model().idOf(tree_.currentIndex());
    if (TreeModel::isArray(tree_.currentIndex()) && key->key() != Qt::Key_Asterisk) {
        return arrayKey(*key) || QObject::eventFilter(watched, event);
    }
    // QTreeView's own `*` opens everything below at once, however much that is.
    if (key->key() == Qt::Key_Asterisk) {
        if (tree_.Model().showsArrays()) {
            expandShownBelow(tree_.currentIndex());
        } else if (current != NodeStore::kNone && tree_.Model().hasChildren(tree_.currentIndex())) {
            expandAllBelow(current);
        }
        return true;
    }
    const bool copyPathKeys =
        key->key() == Qt::Key_C && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!key->matches(QKeySequence::Copy) && !copyPathKeys) {
        return QObject::eventFilter(watched, event);
    }
    if (current != NodeStore::kNone) {
        if (copyPathKeys) {
            copyPath(current);
        } else {
            copyValue(current);
        }
    }
    return true;
}

void TreeActions::showMenu(const QPoint& at) {
    const QModelIndex index = tree_.indexAt(at);
    if (index.isValid()) {
        tree_.setCurrentIndex(index);
        showMenuFor(index, at);
    }
}

// Under the current node's row, brought into view first.
void TreeActions::showMenuAtCurrent() {
    const QModelIndex index = tree_.currentIndex();
    if (index.isValid()) {
        tree_.scrollTo(index);
        showMenuFor(index, tree_.visualRect(index).bottomLeft());
    }
}

// An array shown as a node: its caption for Ctrl+C, its path for Ctrl+Shift+C.
bool TreeActions::arrayKey(const QKeyEvent& key) const {
    const QModelIndex index = tree_.currentIndex();
    if (key.matches(QKeySequence::Copy)) {
        copyToClipboard(index.data().toString());
        return true;
    }
    if (key.key() == Qt::Key_C && key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        copyToClipboard(readerPathText(tree_.Model().stepsOf(index)));
        return true;
    }
    return false;
}

void TreeActions::showArrayMenuFor(const QModelIndex& index, const QPoint& at) {
    const QString caption = index.data().toString();
    const std::vector<PathStep> steps = tree_.Model().stepsOf(index);
    auto copy = [](QString text) { return [text] { copyToClipboard(text); }; };
    QMenu menu(&tree_);
    menu.addAction(tr("Copy value"), this, copy(caption))->setShortcut(QKeySequence::Copy);
    menu.addAction(tr("Copy path"), this, copy(readerPathText(steps)))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    menu.addAction(tr("Copy path as &jq"), this,
                   copy(QString::fromStdU16String(writePath(CopiedPathForm::Jq, steps))));
    menu.addAction(tr("Copy path as JSON &Pointer"), this,
                   copy(QString::fromStdU16String(writePath(CopiedPathForm::Pointer, steps))));
    menu.addAction(tr("Copy path as Java&Script"), this,
                   copy(QString::fromStdU16String(writePath(CopiedPathForm::JavaScript, steps))));
    if (!documentActions_.isEmpty()) {
        menu.addSeparator();
        menu.addActions(documentActions_);
    }
    menu.exec(tree_.viewport()->mapToGlobal(at));
}

void TreeActions::showMenuFor(const QModelIndex& index, const QPoint& at) {
    if (TreeModel::isArray(index)) {
        showArrayMenuFor(index, at);
        return;
    }
    // A walk goes on while the menu is open; should the tree be cleared meanwhile, the
    // menu's commands find no node and do nothing.
    const QPersistentModelIndex node(index);
    auto on = [this, node](auto command) {
        return [this, node, command] {
            if (node.isValid()) {
                (this->*command)(tree_.Model().idOf(node));
            }
        };
    };
    const NodeStore::Id id = tree_.Model().idOf(index);
    QMenu menu(&tree_);
    menu.addAction(tr("Copy value"), this, on(&TreeActions::copyValue))
        ->setShortcut(QKeySequence::Copy);
    menu.addAction(tr("Copy name"), this, on(&TreeActions::copyName));
    menu.addAction(tr("Copy path"), this, on(&TreeActions::copyPath))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Reached from the keyboard by the menu's keys and the underlined letter.
    menu.addAction(tr("Copy path as &jq"), this, on(&TreeActions::copyJqPath));
    menu.addAction(tr("Copy path as JSON &Pointer"), this, on(&TreeActions::copyPointerPath));
    menu.addAction(tr("Copy path as Java&Script"), this, on(&TreeActions::copyJavaScriptPath));
    menu.addAction(tr("Copy line"), this, on(&TreeActions::copyLine))
        ->setEnabled(hasListingLine(tree_.Model().store(), id));
    menu.addAction(tr("Copy subtree as listing"), this, on(&TreeActions::copySubtree));
    menu.addSeparator();
    const bool hasChildren = tree_.Model().hasChildren(index);
    QAction* expand =
        menu.addAction(tr("Expand all below"), this, on(&TreeActions::expandAllBelow));
    expand->setShortcut(QKeySequence(Qt::Key_Asterisk));
    expand->setEnabled(hasChildren);
    menu.addAction(tr("Collapse all below"), this, on(&TreeActions::collapseAllBelow))
        ->setEnabled(hasChildren);
    if (!nodeActions_.isEmpty()) {
        menu.addSeparator();
        menu.addActions(nodeActions_);
    }
    if (!documentActions_.isEmpty()) {
        menu.addSeparator();
        menu.addActions(documentActions_);
    }
    menu.exec(tree_.viewport()->mapToGlobal(at));
}

// With arrays shown as nodes, the nodes below are no run of ids to sweep: they are found
// through the model, level by level, as many as the limit lets open.
void TreeActions::expandShownBelow(const QModelIndex& index) {
    stop();
    const TreeModel& model = tree_.Model();
    if (!index.isValid() || !model.hasChildren(index)) {
        return;
    }
    std::vector<QModelIndex> opening{index};
    std::size_t rows = 0;
    bool limited = false;
    for (std::size_t next = 0; next < opening.size(); ++next) {
        const QModelIndex node = opening[next];
        const auto count = static_cast<std::size_t>(model.rowCount(node));
        if (rows + count > expandLimit_) {
            opening.resize(next);
            limited = true;
            break;
        }
        rows += count;
        for (int row = 0; row < static_cast<int>(count); ++row) {
            const QModelIndex child = model.index(row, 0, node);
            if (model.hasChildren(child)) {
                opening.push_back(child);
            }
        }
    }
    tree_.ExpandIndexes(opening);
    if (limited) {
        showLimit(index, rows);
    }
}

void TreeActions::stop() {
    sweep_.stop();
    top_ = NodeStore::kNone;
}

// The node itself stays collapsed until everything below it is expanded: expanding a node
// out of view only notes it, while one in view makes the tree lay out its rows again.
void TreeActions::expandAllBelow(NodeStore::Id id) {
    stop();
    const NodeStore& store = tree_.Model().store();
    const QModelIndex index = tree_.Model().indexOf(id);
    // The node's own rows alone would pass the limit: nothing changes.
    if (store.childCount(id) > expandLimit_) {
        showLimit(index, tree_.isExpanded(index) ? store.childCount(id) : 0);
        return;
    }
    tree_.collapse(index);
    expanding_ = true;
    top_ = id;
    next_ = id + 1;
    end_ = subtreeEnd(store, id);
    rowsOpened_ = store.childCount(id);
    sweep_.start(0, this);
}

// The node goes first, so everything below it leaves the view at once; what the tree
// remembers as open below it is forgotten, and what it still holds open is closed.
void TreeActions::collapseAllBelow(NodeStore::Id id) {
    stop();
    tree_.collapse(tree_.Model().indexOf(id));
    tree_.ForgetOpenBelow(id);
    expanding_ = false;
    top_ = id;
    next_ = id + 1;
    end_ = subtreeEnd(tree_.Model().store(), id);
    sweep_.start(0, this);
}

void TreeActions::timerEvent(QTimerEvent* event) {
    if (event->timerId() != sweep_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    sweepSlice();
}

void TreeActions::sweepSlice() {
    const NodeStore& store = tree_.Model().store();
    const auto deadline = std::chrono::steady_clock::now() + kSweepSlice;
    int sinceClockCheck = 0;
    while (next_ < end_) {
        const NodeStore::Id node = next_++;
        if (!store.isValue(node) && store.childCount(node) > 0) {
            const QModelIndex index = tree_.Model().indexOf(node);
            if (!expanding_) {
                if (tree_.isExpanded(index)) {
                    tree_.collapse(index);
                }
            } else if (rowsOpened_ + store.childCount(node) > expandLimit_) {
                finishExpansion(true);
                return;
            } else {
                rowsOpened_ += store.childCount(node);
                tree_.expand(index);
            }
        }
        if (++sinceClockCheck == kNodesPerClockCheck) {
            sinceClockCheck = 0;
            if (std::chrono::steady_clock::now() >= deadline) {
                return;
            }
        }
    }
    if (expanding_) {
        finishExpansion(false);
    } else {
        tree_.ForgetOpenBelow(top_);
        stop();
    }
}

QString TreeActions::limitMessage(std::size_t rows) {
    return tr("Too many nodes to show at once: %L1 rows below are expanded, the rest stays "
              "collapsed.")
        .arg(rows);
}

void TreeActions::finishExpansion(bool limited) {
    const QModelIndex top = tree_.Model().indexOf(top_);
    stop();
    // Expanded as part of a whole new layout, which takes the rows below in one pass;
    // expanding it in place would insert every expanded level's rows one at a time.
    tree_.expandRecursively(top, 0);
    if (limited) {
        showLimit(top, rowsOpened_);
    }
}

void TreeActions::showLimit(const QModelIndex& node, std::size_t rows) {
    const QRect row = tree_.visualRect(node);
    QToolTip::showText(tree_.viewport()->mapToGlobal(row.bottomLeft()), limitMessage(rows),
                       tree_.viewport());
}

}  // namespace tarvo
