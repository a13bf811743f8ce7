#include "ui/path_bar.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStringListModel>
#include <QToolTip>

#include "model/path_lookup.h"
#include "platform/exception.h"
#include "ui/node_clipboard.h"
#include "ui/shown_path.h"
#include "ui/warning_colour.h"

namespace tarvo {
namespace {

// Completions are taken from at most this many children, so that a node with millions of
// them does not hold the window up at every key.
constexpr std::uint32_t kCompletionChildren = 50'000;

std::u16string_view u16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

PathBar::PathBar(QWidget* parent, TTreeView* tree) : QWidget(parent), tree_(tree) {
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Path (Ctrl+L)"));
    field_->setAccessibleName(QStringLiteral("Path"));
    field_->installEventFilter(this);
    completions_ = new QStringListModel(this);
    completer_ = new QCompleter(completions_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    field_->setCompleter(completer_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    connect(field_, &QLineEdit::textEdited, this, &PathBar::textEdited);
    // Enter reaches the field as returnPressed also while the offered names have the
    // keyboard; a name chosen among them is taken first.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        QAbstractItemView* offered = completer_->popup();
        if (offered->isVisible() && offered->currentIndex().isValid()) {
            field_->setText(offered->currentIndex().data().toString());
        }
        go();
    });

    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), parent->window());
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &PathBar::open);

    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PathBar::showSelected);
    TreeModel& model = tree_->Model();
    connect(&model, &TreeModel::modelReset, this, [this] {
        completionsValid_ = false;
        editing_ = false;
        showSelected();
    });
}

QSize PathBar::sizeHint() const {
    return {field_->fontMetrics().horizontalAdvance(u'x') * 40, field_->sizeHint().height()};
}

void PathBar::open() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void PathBar::close() {
    editing_ = false;
    completer_->popup()->hide();
    showSelected();
    tree_->setFocus(Qt::OtherFocusReason);
}

bool PathBar::eventFilter(QObject* watched, QEvent* event) {
    // The node a path reached, or the deepest one found, shows in the tree while the field
    // keeps the focus.
    if (watched == field_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        tree_->ShowSelectionUnfocused(event->type() == QEvent::FocusIn);
    }
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    // Leaving the field, as by a click in the tree, gives up what was typed; the completions'
    // popup only borrows the focus.
    if (watched == field_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        editing_ = false;
        showSelected();
    }
    return QWidget::eventFilter(watched, event);
}

void PathBar::showSelected() {
    if (editing_) {
        return;
    }
    setFailure({});
    const QModelIndex current = tree_->currentIndex();
    const NodeStore::Id id = tree_->Model().idOf(current);
    if (TreeModel::isArray(current)) {
        field_->setText(readerPathText(tree_->Model().stepsOf(current)));
        return;
    }
    field_->setText(id == NodeStore::kNone ? QString() : nodePathText(tree_->Model().store(), id));
}

void PathBar::textEdited(const QString& text) {
    editing_ = true;
    setFailure({});
    offerCompletions(text);
}

// The members of the node that the text up to its last separator reaches, each appended to
// that text in the text's own form.
void PathBar::offerCompletions(const QString& text) {
    const PathForm form = pathFormOf(u16(text));
    const qsizetype cut = text.lastIndexOf(form == PathForm::Pointer ? u'/' : u'.');
    const QString base = cut < 0 ? QString() : text.left(cut);
    if (completionsValid_ && base == completionBase_) {
        return;
    }
    completionBase_ = base;
    completionsValid_ = true;
    QStringList entries;
    try {
        const NodeStore& store = tree_->Model().store();
        const PathLookup lookup = lookUpPath(store, parsePathSteps(u16(base)));
        if (lookup.found && !lookup.array) {
            for (const std::u16string& name :
                 memberNamesOf(store, lookup.node, kCompletionChildren)) {
                const std::u16string step = memberStepText(form, name, base.isEmpty());
                entries << base + QString::fromStdU16String(step);
            }
        }
    } catch (const Exception&) {
        // A path still being typed offers nothing until it reads again.
    }
    completions_->setStringList(entries);
}

void PathBar::go() {
    completer_->popup()->hide();
    PathLookup lookup;
    try {
        lookup = lookUpShownPath(tree_->Model(), u16(field_->text().trimmed()));
    } catch (const Exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    // A path not found stays in the field, for mending.
    editing_ = !lookup.found;
    if (lookup.node != NodeStore::kNone) {
        tree_->SelectNode(lookup.node);
    }
    if (lookup.found) {
        showSelected();
        return;
    }
    fail(QString::fromStdU16String(lookup.failure));
}

// Shown at once below the field, as well as on hovering over it.
void PathBar::fail(const QString& failure) {
    setFailure(failure);
    QToolTip::showText(field_->mapToGlobal(QPoint(0, field_->height())), failure_, field_);
}

// A path not found tints the field's background and says why in its tooltip, which
// assistive technology reads as the field's description.
void PathBar::setFailure(const QString& failure) {
    failure_ = failure;
    setFieldWarning(*field_, palette(), !failure.isEmpty());
    field_->setToolTip(failure);
    field_->setAccessibleDescription(failure);
}

}  // namespace tarvo
