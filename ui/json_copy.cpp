/*
 * Runs "Copy as JSON" for one node on a NodeJsonCopy and polls it every 50 ms on the window's
 * thread. While it runs, the status strip says so; when it ends, the strip first shows again what
 * it showed before, and then the clipboard, a note or a warning takes the result.
 */
#include "ui/json_copy.h"

#include <QAction>
#include <QWidget>

#include "ui/node_clipboard.h"

namespace tarvo {

JsonCopy::JsonCopy(TTreeView& tree, Document& document, StatusStrip& status, QWidget* window)
    : QObject(window), tree_(tree), document_(document), status_(status) {
    action_ = new QAction(QStringLiteral("Copy as JSON"), window);
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    // The action belongs to the window, so its shortcut works wherever the focus is inside it.
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setToolTip(QStringLiteral("Copy the selected node's JSON text"));
    window->addAction(action_);
    connect(action_, &QAction::triggered, this,
            [this] { Copy(tree_.Model().idOf(tree_.currentIndex())); });
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, &JsonCopy::poll);
}

JsonCopy::~JsonCopy() = default;

bool JsonCopy::Copy(NodeStore::Id node) {
    std::optional<DocumentSource> source = document_.sourceAgain();
    // Nothing starts while a copy runs, for no node, without a source to read again, or while the
    // document loads.
    if (Running() || node == NodeStore::kNone || !source || document_.loading()) {
        return false;
    }
    running_ = std::make_unique<NodeJsonCopy>(std::move(*source), node);
    // Kept so that poll can give the strip back what it showed before this copy.
    before_ = status_.Showing();
    status_.ShowText(QStringLiteral("Copying as JSON (Escape stops)"));
    poll_.start();
    return true;
}

void JsonCopy::Stop() {
    if (running_) {
        running_->stop();
    }
}

void JsonCopy::poll() {
    // The timer runs only between Copy and this method's stop, so `running_` is set whenever this
    // is reached.
    if (!running_->finished()) {
        return;
    }
    poll_.stop();
    status_.ShowAgain(before_);
    if (running_->stopped()) {
        status_.ShowText(QStringLiteral("Copying as JSON was stopped; the clipboard is as it was"));
    } else if (!running_->failure().empty()) {
        status_.ShowWarning(QStringLiteral("Could not copy as JSON: ") +
                            QString::fromStdString(running_->failure()));
    } else {
        copyToClipboard(QString::fromStdString(running_->text()));
    }
    // Cleared last, so Running turns false and the next Copy can start.
    running_.reset();
}

}  // namespace tarvo
