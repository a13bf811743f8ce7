#pragma once

#include <QAction>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "load/document.h"
#include "platform/json/json_reader.h"
#include "platform/text/text_reader.h"
#include "ui/activity_indicator.h"
#include "ui/controls.h"
#include "ui/find_bar.h"
#include "ui/image_list.h"
#include "ui/json_copy.h"
#include "ui/match_filter.h"
#include "ui/memo.h"
#include "ui/path_bar.h"
#include "ui/record_export.h"
#include "ui/splitter.h"
#include "ui/status_strip.h"
#include "ui/summary_panel.h"
#include "ui/tree_view.h"
#include "ui/view_options.h"

namespace tarvo {

// Tarvo's one window: the JSON tree on the left, the flat listing on the right, a bar with
// the open and paste buttons on top and a busy panel that floats above both while a
// document loads. The document it shows is its own; the window arranges the views over it
// and turns commands into calls on it.
class TForm1 final : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TPanel* Panel1;
    TSpeedButton* SpeedButton1;
    TTreeView* TreeView1;
    TMemo* Memo1;
    TSplitter* Splitter1;
    std::unique_ptr<TOpenDialog> OpenDialog1;
    std::unique_ptr<TImageList> ImageList1;
    TPanel* Panel2;
    TPanel* Panel3;
    TSpeedButton* SpeedButton2;
    TPanel* Panel4;
    TActivityIndicator* ActivityIndicator1;
    FindBar* FindBar1;  // in the top bar, right of the buttons
    PathBar* PathBar1;  // in the top bar, under the find bar
    // Its button in the top bar, right of the find bar; its commands also in the tree's menu.
    ViewOptions* ViewOptions1;
    // Ctrl+Alt+C and the tree's menu; Escape stops it.
    JsonCopy* JsonCopy1;
    // Ctrl+Shift+E and the tree's menu; its progress in the status strip, Escape stops it.
    RecordExport* RecordExport1;
    // Shows only the find's matches in the tree and the listing, as the find bar asks.
    MatchFilter* MatchFilter1;
    // In Panel3: how the last load went, and, after a document that stopped where another
    // value starts on a later line, the offer to read it again as records (Ctrl+J).
    StatusStrip* StatusStrip1;
    QToolButton* LinesButton1;
    // Ctrl+T, beside the status and in the tree's menu: while checked, whole lines appended
    // to a file read as records are read as more records.
    QAction* FollowAction;
    QToolButton* FollowButton1;
    // F5, also in the tree's menu; enabled while a document loaded from a file is shown
    // and nothing loads.
    QAction* ReloadAction;
    // Ctrl+Shift+M, also in the tree's menu: summarises the records the selected node is one
    // of or holds, in SummaryPanel1; enabled on such a node while nothing loads.
    QAction* SummariseAction;
    // Below the views while a summary of records is shown.
    SummaryPanel* SummaryPanel1;

    void SpeedButton1Click();
    // What the open button does with the chosen file: the busy state shows at once and the
    // file is read on the worker; what is shown changes only once the whole file decodes. A
    // missing file, or one empty or holding only line breaks, changes nothing.
    void openFile(const std::string& fileName);
    // What the command line and a drop do with a file: as the open button, except that a
    // missing file is reported, and that a folder, a pipe or a device is never read and the
    // status strip says why. "-" reads standard input, plain or compressed.
    void openNamedFile(const QString& fileName);
    // Loads the document shown again from where it came from, reading its file (or the copy
    // of standard input) anew as opening it does, so a file that no longer reads changes
    // nothing. Then the node of the path that was selected is selected again, or the first
    // root when that path is gone. A pasted text has nothing to reload.
    void Reload();
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void SpeedButton2Click();
    // `key` is a Qt key code; `shift` the modifiers held when the key went up.
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);

    // Clears what is shown, enters the busy state and starts the walk over `text`; empty
    // text only clears.
    void loadJson(std::u16string text);
    // True from the start of a walk to its finishing step.
    bool Walking() const { return document_->loading(); }
    // The reader pair of the latest load: a string reader over a pasted text, a stream
    // reader over a file.
    const TTextReader* StringReader() const { return document_->textReader(); }
    const TJsonTextReader* JsonReader() const { return document_->jsonReader(); }
    // Gives the listing pane `width`, as a splitter drag does.
    void setPanel2Width(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void loadOpened();
    void loadEnded();
    void showLoadStatus();
    void showProgress();
    void filterChanged();
    QString filterStatusText() const;
    void stopLoad();
    QString stopStatus() const;
    void finishWalk();
    void enterBusyState();
    void startLoad(DocumentSource source);
    void updateReload();
    void selectAgain(const QString& path);
    void loadFile(const std::string& fileName);
    void paste(const QString& text);
    void showWhereTheWalkStopped();
    bool offersRecords() const;
    void readAsRecords();
    void followFile();
    void updateFollow();
    void summarise();
    void updateSummarise();
    void summaryFinished();
    void selectFailedRecord(std::size_t index);
    void selectNode(NodeStore::Id node);
    void alignControls();
    // Whether a field of the top bar has the focus, where Ctrl+V pastes into the field.
    bool fieldHasFocus() const;
    int scaled(int pixels) const;
    TSpeedButton* makeSpeedButton(int left, const QString& name, const QString& hint,
                                  const QString& glyph, void (TForm1::*onClick)());

    // Made before the views over it, which are deleted before it goes.
    std::unique_ptr<Document> document_;
    // What the status strip showed before a file's load, shown again when the file does not
    // replace what is shown.
    StatusStrip::Shown statusBefore_;
    // The path of the node selected when a reload started, to select again once it ends.
    std::optional<QString> reselect_;
    bool keyPreview_ = false;
    bool ctrlHeldAtV_ = false;  // as V last went down
    double scale_ = 1.0;
    // Which failed record Ctrl+F8 selects next.
    std::size_t nextFailure_ = 0;
    // Looks at the followed file now and again; the views keep to the end while new
    // records come when they showed it before.
    QTimer followTimer_;
    bool followEnd_ = false;
    // The summary panel's height as last dragged; 0 until then.
    int summaryHeight_ = 0;
};

// The window, while it exists.
extern TForm1* Form1;

}  // namespace tarvo
