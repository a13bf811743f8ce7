#include "ui/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "ui/warning_colour.h"

namespace tarvo {
namespace {

// New nodes of a load are searched at most this often.
constexpr int kExtendMs = 100;
const QString kFieldTip = QStringLiteral("Find (Ctrl+F)");

}  // namespace

FindBar::FindBar(QWidget* parent, TTreeView* tree) : QWidget(parent), tree_(tree) {
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(kFieldTip);
    field_->setToolTip(kFieldTip);
    field_->setAccessibleName(QStringLiteral("Find"));
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    // The options take no focus, so that choosing one leaves it in the field (and Tab goes
    // from the field to the tree); each has its key.
    scope_ = new QComboBox(this);
    scope_->addItems(
        {QStringLiteral("Names and values"), QStringLiteral("Names"), QStringLiteral("Values")});
    scope_->setAccessibleName(QStringLiteral("Search in"));
    scope_->setToolTip(QStringLiteral("Search in (Alt+N)"));
    scope_->setFocusPolicy(Qt::NoFocus);
    matchCase_ =
        optionButton(QStringLiteral("Aa"), QStringLiteral("Match case"), QStringLiteral("Alt+C"));
    wholeWord_ =
        optionButton(QStringLiteral("W"), QStringLiteral("Whole word"), QStringLiteral("Alt+W"));
    regex_ = optionButton(QStringLiteral(".*"), QStringLiteral("Regular expression"),
                          QStringLiteral("Alt+R"));
    showOnlyMatches_ = optionButton(QStringLiteral("Only"), QStringLiteral("Show only matches"),
                                    QStringLiteral("Alt+F"));
    count_ = new QLabel(this);
    count_->setAccessibleName(countName());
    count_->setMinimumWidth(
        count_->fontMetrics().horizontalAdvance(QStringLiteral("0000 of 00000000")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field_, 1);
    layout->addWidget(scope_);
    layout->addWidget(matchCase_);
    layout->addWidget(wholeWord_);
    layout->addWidget(regex_);
    layout->addWidget(showOnlyMatches_);
    layout->addWidget(count_);
    connect(field_, &QLineEdit::textEdited, this, &FindBar::textEdited);
    connect(scope_, &QComboBox::currentIndexChanged, this, &FindBar::optionsChanged);
    for (QToolButton* button : {matchCase_, wholeWord_, regex_}) {
        connect(button, &QToolButton::toggled, this, &FindBar::optionsChanged);
    }

    QWidget* window = parent->window();
    auto shortcut = [&](QKeySequence keys, auto act) {
        auto* key = new QShortcut(keys, window);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, act);
    };
    shortcut(QKeySequence::Find, &FindBar::open);
    shortcut(QKeySequence(Qt::Key_F3), &FindBar::findNext);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::findPrevious);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_N), &FindBar::nextScope);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_C), [this] { matchCase_->toggle(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_W), [this] { wholeWord_->toggle(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_R), [this] { regex_->toggle(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_F), [this] { showOnlyMatches_->toggle(); });
    connect(showOnlyMatches_, &QToolButton::toggled, this, &FindBar::filterMatches);

    // A load clears the store: the search stops reading it first.
    TreeModel& model = tree_->Model();
    connect(&model, &TreeModel::documentClearing, this, &FindBar::storeCleared);
    connect(&model, &TreeModel::documentCleared, field_, &QLineEdit::clear);
    connect(tree_, &QTreeView::collapsed, this, &FindBar::nodeCollapsed);
    // While a filter is shown the tree takes in new nodes only as the filter keeps them.
    connect(&model, &TreeModel::rowsInserted, this, &FindBar::nodesAdded);
    connect(&model, &TreeModel::documentGrew, this, &FindBar::nodesAdded);
    extendTimer_.setSingleShot(true);
    extendTimer_.setInterval(kExtendMs);
    connect(&extendTimer_, &QTimer::timeout, this, &FindBar::extendSearch);
}

FindBar::~FindBar() = default;

QSize FindBar::sizeHint() const {
    int options = 0;
    for (const QWidget* option : std::initializer_list<const QWidget*>{
             scope_, matchCase_, wholeWord_, regex_, showOnlyMatches_}) {
        options += option->sizeHint().width() + layout()->spacing();
    }
    return {field_->fontMetrics().horizontalAdvance(u'x') * 28 + options + layout()->spacing() +
                count_->minimumWidth(),
            field_->sizeHint().height()};
}

QToolButton* FindBar::optionButton(const QString& text, const QString& name, const QString& key) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(name, key));
    return button;
}

FindOptions FindBar::Options() const {
    return {static_cast<FindScope>(std::clamp(scope_->currentIndex(), 0, 2)),
            matchCase_->isChecked(), wholeWord_->isChecked(), regex_->isChecked()};
}

void FindBar::SetOptions(const FindOptions& options) {
    scope_->setCurrentIndex(static_cast<int>(options.scope));
    matchCase_->setChecked(options.matchCase);
    wholeWord_->setChecked(options.wholeWord);
    regex_->setChecked(options.regex);
}

void FindBar::nextScope() {
    scope_->setCurrentIndex((scope_->currentIndex() + 1) % scope_->count());
}

void FindBar::SetMatchFilter(MatchFilter* filter) {
    filter_ = filter;
    connect(filter_, &MatchFilter::changed, this, &FindBar::filterChanged);
}

// The filter follows the field's text and options while it is on.
void FindBar::filterMatches() {
    if (!filter_) {
        return;
    }
    if (ShowOnlyMatches()) {
        filter_->showMatches(field_->text(), Options());
    } else {
        filter_->showAll();
    }
}

// A filter that changed the views may have left the match unselected: it is selected once
// the views show it, unless the user selected another node meanwhile.
void FindBar::filterChanged() {
    if (match_ != NodeStore::kNone && !tree_->currentIndex().isValid() &&
        tree_->Model().shows(match_)) {
        showMatch(match_);
    }
}

// A shown search, or a pattern that failed, is searched for again with the new options.
void FindBar::optionsChanged() {
    filterMatches();
    if (!field_->text().isEmpty() && (search_ != 0 || !patternError_.isEmpty())) {
        const NodeStore::Id selected = selectedNode();
        find(selected == NodeStore::kNone ? 0 : selected, true);
    }
}

void FindBar::open() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        tree_->ShowSelectionUnfocused(event->type() == QEvent::FocusIn);
    }
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                findPrevious();
            } else {
                findNext();
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

NodeStore::Id FindBar::selectedNode() const {
    return tree_->Model().idOf(tree_->currentIndex());
}

void FindBar::textEdited(const QString& text) {
    filterMatches();
    if (text.isEmpty()) {
        close();
        field_->setFocus();
        return;
    }
    const NodeStore::Id selected = selectedNode();
    find(selected == NodeStore::kNone ? 0 : selected, true);
}

void FindBar::findNext() {
    const NodeStore::Id selected = selectedNode();
    find(selected == NodeStore::kNone ? 0 : selected + 1, true);
}

// From the node before the selected one; with none before it, from the last.
void FindBar::findPrevious() {
    const NodeStore::Id selected = selectedNode();
    find(selected == NodeStore::kNone || selected == 0 ? NodeStore::kNone - 1 : selected - 1,
         false);
}

void FindBar::find(NodeStore::Id from, bool forward) {
    const QString text = field_->text();
    if (text.isEmpty()) {
        return;
    }
    // A filter that Escape stopped goes on with the search.
    filterMatches();
    if (!worker_) {
        worker_ = std::make_unique<FindWorker>([this] {
            QMetaObject::invokeMethod(this, &FindBar::takeReports, Qt::QueuedConnection);
        });
    }
    TreeModel& model = tree_->Model();
    try {
        search_ =
            worker_->find(text.toStdU16String(), model.store().snapshot(model.announcedNodes()),
                          from, forward, Options());
        setPatternError({});
    } catch (const EFindPattern& e) {
        worker_->cancel();
        search_ = 0;
        match_ = NodeStore::kNone;
        extendTimer_.stop();
        setNothingFound(false);
        setPatternError(QString::fromUtf8(e.what()));
    }
}

// The field says why its text cannot be searched for: in its tooltip, and in the count,
// whose name assistive technology reads.
void FindBar::setPatternError(const QString& error) {
    if (error == patternError_) {
        return;
    }
    patternError_ = error;
    field_->setToolTip(error.isEmpty() ? kFieldTip : error);
    setCountText(error.isEmpty() ? QString() : QStringLiteral("Invalid pattern"));
    setNothingFound(false);
}

void FindBar::FindName(const QString& name, NodeStore::Id from) {
    {
        // One search for the whole change, not one per option.
        const QSignalBlocker scope(scope_);
        const QSignalBlocker matchCase(matchCase_);
        const QSignalBlocker wholeWord(wholeWord_);
        const QSignalBlocker regex(regex_);
        SetOptions({FindScope::Names, true, true, false});
    }
    field_->setText(name);
    find(from, true);
}

void FindBar::close() {
    if (worker_) {
        worker_->cancel();
    }
    if (filter_) {
        filter_->stop();
    }
    search_ = 0;
    match_ = NodeStore::kNone;
    // What the search opened is left as the user sees it.
    opened_.clear();
    setCountText({});
    setPatternError({});
    setNothingFound(false);
    extendTimer_.stop();
    tree_->setFocus(Qt::OtherFocusReason);
}

void FindBar::storeCleared() {
    if (worker_) {
        worker_->cancel();
    }
    extendTimer_.stop();
    opened_.clear();
    setPatternError({});
    if (search_ != 0) {
        search_ = 0;
        match_ = NodeStore::kNone;
        setCountText({});
        setNothingFound(false);
    }
}

void FindBar::nodesAdded() {
    if (search_ != 0 && !extendTimer_.isActive()) {
        extendTimer_.start();
    }
}

void FindBar::extendSearch() {
    if (search_ != 0 && worker_) {
        TreeModel& model = tree_->Model();
        worker_->extend(model.store().snapshot(model.announcedNodes()));
    }
}

void FindBar::takeReports() {
    if (!worker_) {
        return;
    }
    for (const FindReport& report : worker_->take()) {
        if (report.search == search_) {
            showReport(report);
        }
    }
}

void FindBar::showReport(const FindReport& report) {
    rank_ = report.rank;
    total_ = report.total;
    counted_ = report.counted;
    if (report.found) {
        match_ = report.match;
        setNothingFound(match_ == NodeStore::kNone);
        if (match_ != NodeStore::kNone) {
            showMatch(match_);
        }
    }
    showCount();
}

void FindBar::showCount() {
    if (match_ == NodeStore::kNone) {
        setCountText(nothingFound_ ? QStringLiteral("0 of %1").arg(total_) : QString());
        return;
    }
    // Until the count reaches the match its place is not known.
    const QString rank = rank_ > 0 ? QString::number(rank_) : QStringLiteral("\u2026");
    setCountText(QStringLiteral("%1 of %2").arg(rank).arg(std::max(total_, rank_)));
}

// Assistive technology reads the count by its name, which says what it counts; a new name
// is announced to it.
void FindBar::setCountText(const QString& text) {
    count_->setText(text);
    count_->setAccessibleName(countName());
}

QString FindBar::countName() const {
    if (!patternError_.isEmpty()) {
        return patternError_;
    }
    return count_->text().isEmpty() ? QStringLiteral("Matches")
                                    : QStringLiteral("Match ") + count_->text();
}

// The match is selected with its parents expanded and scrolled into view; the listing
// follows the tree's selection to its line.
void FindBar::showMatch(NodeStore::Id id) {
    TreeModel& model = tree_->Model();
    const QModelIndex index = model.indexOf(id);
    closeWhatTheSearchOpened(id);
    const std::vector<NodeStore::Id> opened = tree_->ExpandParentsOf(index);
    opened_.insert(opened_.end(), opened.begin(), opened.end());
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

// Every node the search opened that is not a parent of `match`, deepest first: closing a
// parent first would have the tree remember its open children and open them again with it.
void FindBar::closeWhatTheSearchOpened(NodeStore::Id match) {
    const NodeStore& store = tree_->Model().store();
    std::vector<NodeStore::Id> parents;
    for (NodeStore::Id node = store.parent(match); node != NodeStore::kNone;
         node = store.parent(node)) {
        parents.push_back(node);
    }
    std::vector<NodeStore::Id> closing;
    std::erase_if(opened_, [&](NodeStore::Id node) {
        if (std::find(parents.begin(), parents.end(), node) != parents.end()) {
            return false;
        }
        closing.push_back(node);
        return true;
    });
    // A child's id is greater than its parent's.
    std::sort(closing.begin(), closing.end(), std::greater<>());
    for (const NodeStore::Id node : closing) {
        tree_->collapse(tree_->Model().indexOf(node));
    }
}

// A node the user closes is no longer the search's to close; opened again, it is the
// user's.
void FindBar::nodeCollapsed(const QModelIndex& index) {
    std::erase(opened_, tree_->Model().idOf(index));
}

// Where no search is shown the field keeps the window's colours; a search that finds
// nothing, or a pattern that does not compile, tints its background.
void FindBar::setNothingFound(bool nothing) {
    nothingFound_ = nothing;
    setFieldWarning(*field_, palette(), nothing || !patternError_.isEmpty());
}

}  // namespace tarvo
