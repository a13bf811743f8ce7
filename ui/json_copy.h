#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "load/node_json_copy.h"
#include "ui/status_strip.h"
#include "ui/tree_view.h"

class QAction;
class QWidget;

namespace tarvo {

// "Copy as JSON" (Ctrl+Alt+C, and in the tree's menu): puts the selected node's JSON text on
// the clipboard, an object's whole, a value's literal or string, read from the document's
// text again on a worker. While it reads, the status strip says so and Escape (Stop) ends it.
class JsonCopy final : public QObject {
    Q_OBJECT
public:
    // `document` is what the tree shows; both outlive the command.
    JsonCopy(TTreeView& tree, Document& document, StatusStrip& status, QWidget* window);
    ~JsonCopy() override;

    QAction* Action() const { return action_; }
    bool Running() const { return running_ != nullptr; }
    void Stop();
    // Copies `node` as the command copies the selected node; false when there is nothing to
    // read it from.
    bool Copy(NodeStore::Id node);

private:
    void poll();

    TTreeView& tree_;
    Document& document_;
    StatusStrip& status_;
    QAction* action_;
    std::unique_ptr<NodeJsonCopy> running_;
    StatusStrip::Shown before_;
    QTimer poll_;
};

}  // namespace tarvo
