#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "load/file_load.h"
#include "load/walk_feed.h"
#include "platform/json/json_reader.h"
#include "platform/text/text_reader.h"
#include "ui/activity_indicator.h"
#include "ui/controls.h"
#include "ui/find_bar.h"
#include "ui/image_list.h"
#include "ui/memo.h"
#include "ui/splitter.h"
#include "ui/status_strip.h"
#include "ui/tree_view.h"

namespace tarvo {

// Tarvo's one window: the JSON tree on the left, the flat listing on the right, a bar with
// the open and paste buttons on top and a busy panel that floats above both while a
// document loads.
class TForm1 final : public QWidget, private FeedTarget {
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
    TFindBar* FindBar1;  // in the top bar, right of the buttons
    // In Panel3: how the last load went.
    TStatusStrip* StatusStrip1;

    void SpeedButton1Click();
    // What the open button does with the chosen file: the busy state shows at once and the
    // file is read on the worker; what is shown changes only once the whole file decodes. A
    // missing file, or one empty or holding only line breaks, changes nothing.
    void openFile(const std::string& fileName);
    // What the command line and a drop do with a file: as the open button, except that a
    // missing file is reported, and that a folder, a pipe or a device is never read and the
    // status strip says why.
    void openNamedFile(const QString& fileName);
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
    bool Walking() const { return feed_ != nullptr; }
    // The reader pair of the latest load: a string reader over a pasted text, a stream
    // reader over a file.
    const TTextReader* StringReader() const { return stringReader.get(); }
    const TJsonTextReader* JsonReader() const { return jsonReader.get(); }
    // Gives the listing pane `width`, as a splitter drag does.
    void setPanel2Width(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TJsonTextReader& makeReader(std::u16string text);
    void json_totree(TJsonTextReader& reader);
    // The walk's steps, applied on the UI thread.
    void beginSlice() override;
    void objectNode(const ObjectStep& step) override;
    void valueNode(const ValueStep& step) override;
    void valueNode(NodeId parent, ValueBlock block, ValueKind kind) override;
    std::shared_ptr<ChunkSupply> chunkSupply() override;
    void endSlice(bool lastSlice) override;
    void walkOpened() override;
    void walkEnded(const WalkEnd& end) override;
    void addObjectNode(const ObjectStep& step);
    void addChild(const ValueStep& step);
    void finishWalk();
    void clearShown();
    void enterBusyState();
    WalkFeed::Post feedPost();
    void showLoadingStatus();
    TTreeNode walkNode(NodeId id);
    void loadFile(const std::string& fileName);
    void paste(const QString& text);
    void showWhereTheWalkStopped();
    void alignControls();
    int scaled(int pixels) const;
    TSpeedButton* makeSpeedButton(int left, const QString& hint, const QString& glyph,
                                  void (TForm1::*onClick)());

    std::unique_ptr<TTextReader> stringReader;
    std::unique_ptr<TJsonTextReader> jsonReader;
    // A file being read: its reader pair until the walk opens and the window takes it.
    std::unique_ptr<FileLoad> fileLoad_;
    std::unique_ptr<WalkFeed> feed_;
    NodeStore::Id walkBase_ = 0;  // store id of the walk's node 0
    QElapsedTimer loadClock_;
    std::size_t loadBytes_ = 0;
    bool loadOpened_ = false;   // the latest load's text was read and replaced what is shown
    bool walkStopped_ = false;  // the last walk ended before the text did
    bool keyPreview_ = false;
    double scale_ = 1.0;
};

// The window, while it exists.
extern TForm1* Form1;

}  // namespace tarvo
