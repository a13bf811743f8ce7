#include "app/Unit1.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include "app/busy_place.h"
#include "app/drop_source.h"
#include "app/error_box.h"
#include "app/load_status.h"
#include "load/file_source.h"
#include "load/qt_glue.h"
#include "model/path_lookup.h"
#include "model/record_array.h"
#include "platform/json/text_form.h"
#include "ui/clipboard_text.h"
#include "ui/document_events.h"
#include "ui/node_clipboard.h"
#include "ui/shown_path.h"
#include "ui/tree_actions.h"
#include "ui/tree_listing_link.h"

namespace tarvo {

TForm1* Form1 = nullptr;

namespace {

// Rows and controls are designed around 11-pixel Tahoma. Where it is missing, as on most
// Linux desktops, a sans-serif of the same pixel size keeps them at their designed size;
// the desktop's default would be a pixel or two larger.
QFont windowFont(int pixelSize) {
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        font.setFamily(QStringLiteral("Tahoma"));
    } else {
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    return font;
}

// The open dialog's filter for the kinds of JSON documents, plain and in each compressed
// format the reader decompresses.
QString documentsFilter() {
    QStringList patterns;
    for (const char* kind : {"json", "jsonl", "ndjson", "geojson"}) {
        for (const char* compressed : {"", ".gz", ".zst", ".xz", ".bz2"}) {
            patterns << QStringLiteral("*.%1%2").arg(QLatin1String(kind),
                                                     QLatin1String(compressed));
        }
    }
    return QStringLiteral("JSON, JSON Lines and GeoJSON, also compressed (") + patterns.join(u' ') +
           u')';
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    // The document's slices run as handlers do, so a failure in one reaches the error box.
    document_ =
        std::make_unique<Document>([this, post = postTo(this)](std::function<void()> slice) {
            post([this, slice = std::move(slice)] { runHandler(this, slice); });
        });
    scale_ = logicalDpiX() / 96.0;
    setWindowTitle(QStringLiteral("Tarvo"));
    setFont(windowFont(scaled(11)));

    // Controls in the order the window has always created them; the busy panel comes last
    // so that it lies above the tree and the listing.
    Splitter1 = new TSplitter(this);
    Splitter1->SetMinSize(scaled(30));
    connect(Splitter1, &TSplitter::paneWidthChosen, this, &TForm1::setPanel2Width);

    Panel1 = new TPanel(this);
    SpeedButton1 =
        makeSpeedButton(4, QStringLiteral("Open file"), QStringLiteral("File"),
                        QStringLiteral(":/res/glyph_file.svg"), &TForm1::SpeedButton1Click);
    SpeedButton2 =
        makeSpeedButton(54, QStringLiteral("Paste"), QStringLiteral("Control + V"),
                        QStringLiteral(":/res/glyph_clipboard.svg"), &TForm1::SpeedButton2Click);

    TreeView1 = new TTreeView(*document_, this);
    TreeView1->SetIndent(scaled(19));

    Panel2 = new TPanel(this);
    Panel2->resize(scaled(185), Panel2->height());
    Memo1 = new TMemo(Panel2);
    Memo1->setMinimumSize(1, 1);
    Memo1->setAccessibleName(QStringLiteral("Listing"));
    Memo1->Lines().Add(QStringLiteral("Memo1"));
    Memo1->Lines().List(*document_);
    // The tree and the listing follow each other; the tree's copy commands and menu.
    new TreeListingLink(*TreeView1, *Memo1);
    auto* treeActions = new TreeActions(*TreeView1);
    Panel3 = new TPanel(Panel2);
    Panel3->setFixedHeight(scaled(41));
    auto* panel2Layout = new QVBoxLayout(Panel2);
    // The panel's bevel already insets its contents by a pixel.
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    panel2Layout->addWidget(Memo1, 1);
    panel2Layout->addWidget(Panel3);
    // In the top bar.
    FindBar1 = new FindBar(Panel1, TreeView1);
    PathBar1 = new PathBar(Panel1, TreeView1);
    MatchFilter1 = new MatchFilter(*TreeView1, Memo1->Lines(), this);
    FindBar1->SetMatchFilter(MatchFilter1);
    ViewOptions1 = new ViewOptions(*TreeView1, Memo1->Lines(), Panel1, this);

    StatusStrip1 = new StatusStrip(Panel3);
    auto* panel3Layout = new QHBoxLayout(Panel3);
    panel3Layout->setContentsMargins(scaled(4), 0, scaled(4), 0);
    panel3Layout->addWidget(StatusStrip1, 1);
    LinesButton1 = new QToolButton(Panel3);
    LinesButton1->setText(QStringLiteral("Read as JSON Lines"));
    LinesButton1->setToolTip(QStringLiteral("Read the text again, one value a line (Ctrl+J)"));
    LinesButton1->setAccessibleName(QStringLiteral("Read as JSON Lines"));
    LinesButton1->hide();
    panel3Layout->addWidget(LinesButton1);
    connect(LinesButton1, &QToolButton::clicked, this,
            [this] { runHandler(this, [this] { readAsRecords(); }); });
    auto* readAsLines = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
    connect(readAsLines, &QShortcut::activated, this,
            [this] { runHandler(this, [this] { readAsRecords(); }); });
    FollowAction = new QAction(QStringLiteral("Follow the file"), this);
    FollowAction->setCheckable(true);
    FollowAction->setIconText(QStringLiteral("Follow"));
    FollowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    FollowAction->setShortcutContext(Qt::WindowShortcut);
    FollowAction->setToolTip(
        QStringLiteral("Read the lines appended to the file as they come (Ctrl+T)"));
    addAction(FollowAction);
    FollowButton1 = new QToolButton(Panel3);
    FollowButton1->setDefaultAction(FollowAction);
    FollowButton1->setAccessibleName(QStringLiteral("Follow the file"));
    panel3Layout->addWidget(FollowButton1);
    followTimer_.setInterval(250);
    connect(&followTimer_, &QTimer::timeout, this,
            [this] { runHandler(this, [this] { followFile(); }); });
    connect(FollowAction, &QAction::toggled, this, [this](bool on) {
        if (on) {
            followTimer_.start();
            runHandler(this, [this] { followFile(); });
        } else {
            followTimer_.stop();
        }
    });
    connect(StatusStrip1, &StatusStrip::activated, this, &TForm1::showWhereTheWalkStopped);
    connect(MatchFilter1, &MatchFilter::changed, this, &TForm1::filterChanged);
    auto* whereStopped = new QShortcut(QKeySequence(Qt::Key_F8), this);
    whereStopped->setContext(Qt::WindowShortcut);
    connect(whereStopped, &QShortcut::activated, this, &TForm1::showWhereTheWalkStopped);
    // Read as records, Ctrl+F8 steps through the lines that failed.
    auto* nextFailure = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8), this);
    connect(nextFailure, &QShortcut::activated, this, [this] {
        if (const RecordFailures* failures = document_->recordFailures();
            failures != nullptr && !Walking() && failures->count() > 0) {
            selectFailedRecord(nextFailure_ % failures->count());
        }
    });

    auto* events = new DocumentEvents(*document_, this);
    connect(events, &DocumentEvents::wasCleared, this, [this] {
        StatusStrip1->ShowText({});
        LinesButton1->hide();
    });
    connect(events, &DocumentEvents::loadOpened, this, &TForm1::loadOpened);
    connect(events, &DocumentEvents::loadEnded, this, &TForm1::loadEnded);

    Panel4 = new TPanel(this);
    Panel4->setGeometry(scaled(120), scaled(112), scaled(200), scaled(70));
    ActivityIndicator1 = new TActivityIndicator(Panel4);
    ActivityIndicator1->setGeometry(scaled(67), scaled(3), scaled(64), scaled(64));
    ActivityIndicator1->SetFrameDelay(50);
    ActivityIndicator1->SetAnimate(true);
    // A click on the busy panel stops the load.
    Panel4->installEventFilter(this);
    ActivityIndicator1->installEventFilter(this);
    Panel4->setToolTip(QStringLiteral("Loading: click or press Escape to stop"));

    OpenDialog1 = std::make_unique<TOpenDialog>(QStringList{
        QStringLiteral("JSON FILE (*.json)"), documentsFilter(), QStringLiteral("JS (*.js)"),
        QStringLiteral("TEXT (*.txt)"), QStringLiteral("All files (*)")});

    ImageList1 = std::make_unique<TImageList>(QSize(scaled(16), scaled(16)));
    for (const char* name : {"node_object", "node_string", "node_number", "node_null"}) {
        ImageList1->AddSvg(QStringLiteral(":/res/%1.svg").arg(QLatin1String(name)));
    }
    TreeView1->SetImages(ImageList1.get());

    ReloadAction = new QAction(QStringLiteral("Reload"), this);
    ReloadAction->setShortcut(QKeySequence(Qt::Key_F5));
    ReloadAction->setShortcutContext(Qt::WindowShortcut);
    addAction(ReloadAction);
    treeActions->AddDocumentAction(ReloadAction);
    treeActions->AddDocumentAction(FollowAction);
    JsonCopy1 = new JsonCopy(*TreeView1, *document_, *StatusStrip1, this);
    treeActions->AddDocumentAction(JsonCopy1->Action());
    RecordExport1 = new RecordExport(*TreeView1, *document_, *StatusStrip1, this);
    treeActions->AddDocumentAction(RecordExport1->Action());
    treeActions->AddDocumentAction(ViewOptions1->ValuesAsWrittenAction());
    treeActions->AddDocumentAction(ViewOptions1->ArraysAsNodesAction());
    connect(ReloadAction, &QAction::triggered, this,
            [this] { runHandler(this, [this] { Reload(); }); });
    SummaryPanel1 = new SummaryPanel(this, *TreeView1);
    SummariseAction = new QAction(QStringLiteral("Summarise records"), this);
    SummariseAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    SummariseAction->setShortcutContext(Qt::WindowShortcut);
    addAction(SummariseAction);
    treeActions->AddNodeAction(SummariseAction);
    connect(SummariseAction, &QAction::triggered, this,
            [this] { runHandler(this, [this] { summarise(); }); });
    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TForm1::updateSummarise);
    connect(SummaryPanel1, &SummaryPanel::finished, this, &TForm1::summaryFinished);
    connect(SummaryPanel1, &SummaryPanel::closed, this, [this] {
        alignControls();
        TreeView1->setFocus();
    });
    connect(SummaryPanel1, &SummaryPanel::heightChosen, this, [this](int height) {
        summaryHeight_ = height;
        alignControls();
    });
    connect(SummaryPanel1, &SummaryPanel::memberChosen, this, [this](const QString& name) {
        FindBar1->FindName(name, SummaryPanel1->Records().first);
    });

    updateReload();
    updateFollow();
    updateSummarise();
    connect(events, &DocumentEvents::sliceEnded, this, [this] {
        if (followEnd_) {
            TreeView1->scrollToBottom();
            Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
        }
    });

    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(open, &QShortcut::activated, this, [this] {
        runHandler(this, [this] {
            if (!Walking()) {
                SpeedButton1Click();
            }
        });
    });

    setTabOrder(FindBar1->Field(), PathBar1->Field());
    setTabOrder(PathBar1->Field(), TreeView1);
    setTabOrder(TreeView1, Memo1);
    setTabOrder(Memo1, StatusStrip1);
    setTabOrder(StatusStrip1, SummaryPanel1->Table());
    setTabOrder(SummaryPanel1->Table(), SummaryPanel1->CloseButton());
    setAcceptDrops(true);
    TreeView1->setFocus();
    resize(scaled(554), scaled(289));
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
    // The views and the find bar read the document: they go first.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
    document_.reset();
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

// A 48 x 48 button of the top bar whose clicks run `onClick` as a handler. It shows only
// its glyph: assistive technology reads `name`, and the hint as its description.
TSpeedButton* TForm1::makeSpeedButton(int left, const QString& name, const QString& hint,
                                      const QString& glyph, void (TForm1::*onClick)()) {
    auto* button = new TSpeedButton(Panel1);
    button->setGeometry(scaled(left), scaled(4), scaled(48), scaled(48));
    button->setAccessibleName(name);
    button->SetHint(hint);
    button->SetGlyph(renderSvg(glyph, QSize(scaled(48), scaled(48))));
    connect(button, &TSpeedButton::clicked, this,
            [this, onClick] { runHandler(this, [this, onClick] { (this->*onClick)(); }); });
    return button;
}

int TForm1::scaled(int pixels) const {
    return static_cast<int>(pixels * scale_ + 0.5);
}

void TForm1::FormCreate() {
    Memo1->Lines().Clear();
    Panel4->hide();
}

// A walk still running is stopped and joined before anything it reads goes.
void TForm1::FormDestroy() {
    document_->close();
}

void TForm1::FormResize() {
    const int width = frameGeometry().width();
    if (Panel2->width() + 20 >= width) {
        Panel2->resize(width / 3, Panel2->height());
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
    alignControls();
}

void TForm1::setPanel2Width(int width) {
    Panel2->resize(width, Panel2->height());
    alignControls();
}

// The bar across the top, the summary of records across the bottom while it shows, the
// listing pane against the right edge with the splitter to its left, the tree in the rest.
// The busy panel keeps its place.
void TForm1::alignControls() {
    const int top = scaled(56);
    int height = std::max(0, this->height() - top);
    if (!SummaryPanel1->isHidden()) {
        // The views keep a few rows, and so does the panel.
        const int least = scaled(60);
        const int wanted = summaryHeight_ > 0 ? summaryHeight_ : height * 2 / 5;
        const int panelHeight =
            std::clamp(wanted, std::min(least, height), std::max(least, height - least));
        height = std::max(0, height - panelHeight);
        SummaryPanel1->setGeometry(0, top + height, width(), panelHeight);
    }
    const int paneWidth = Panel2->width();
    const int splitterWidth = scaled(3);
    Panel1->setGeometry(0, 0, width(), top);
    // The find bar and the path bar in two rows right of the buttons, so that each keeps
    // its width in the designed window.
    const int barsLeft = scaled(108);
    const int barsWidth = std::max(0, width() - barsLeft - scaled(4));
    const QSize find = FindBar1->sizeHint();
    const int pathHeight = PathBar1->sizeHint().height();
    const int findTop = std::max(0, (top - find.height() - pathHeight - scaled(2)) / 2);
    FindBar1->setGeometry(barsLeft, findTop, std::min(find.width(), barsWidth), find.height());
    // The view options' button ends the path bar's row: a path field has room to spare.
    QToolButton* view = ViewOptions1->Button();
    const int viewWidth = view->sizeHint().width();
    const int pathTop = findTop + find.height() + scaled(2);
    PathBar1->setGeometry(barsLeft, pathTop, std::max(0, barsWidth - viewWidth - scaled(4)),
                          pathHeight);
    view->setGeometry(barsLeft + barsWidth - viewWidth, pathTop, viewWidth, pathHeight);
    Panel2->setGeometry(width() - paneWidth, top, paneWidth, height);
    Splitter1->setGeometry(width() - paneWidth - splitterWidth, top, splitterWidth, height);
    TreeView1->setGeometry(0, top, std::max(0, width() - paneWidth - splitterWidth), height);
}

bool TForm1::fieldHasFocus() const {
    return FindBar1->Field()->hasFocus() || PathBar1->Field()->hasFocus();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Key releases are seen by the window before any control gets them, whichever has the
    // focus.
    if (!keyPreview_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        keyPreview_ = true;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && Walking()) {
            runHandler(this, [this] { stopLoad(); });
            return true;
        }
        if (key->key() == Qt::Key_Escape && JsonCopy1->Running()) {
            JsonCopy1->Stop();
            return true;
        }
        if (key->key() == Qt::Key_Escape && RecordExport1->Running()) {
            RecordExport1->Stop();
            return true;
        }
        if (key->key() == Qt::Key_Escape && SummaryPanel1->Running()) {
            SummaryPanel1->Stop();
            return true;
        }
        if (key->key() == Qt::Key_V && !key->isAutoRepeat()) {
            // Many let go of Ctrl before V: Ctrl held as V goes down makes V's release a
            // paste whichever goes up first. In the find and path fields Ctrl+V pastes a
            // text into the field.
            ctrlHeldAtV_ = (key->modifiers() & Qt::ControlModifier) && !fieldHasFocus();
        }
    } else if (watched == windowHandle() && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Qt::KeyboardModifiers shift = key->modifiers();
        if (key->key() == Qt::Key_V && !key->isAutoRepeat()) {
            if (ctrlHeldAtV_) {
                shift |= Qt::ControlModifier;
            } else if (fieldHasFocus()) {
                shift &= ~Qt::ControlModifier;
            }
            ctrlHeldAtV_ = false;
        }
        if (!key->isAutoRepeat()) {
            runHandler(this, [&] { FormKeyUp(key->key(), shift); });
        }
    } else if ((watched == Panel4 || watched == ActivityIndicator1) &&
               event->type() == QEvent::MouseButtonRelease) {
        runHandler(this, [this] { stopLoad(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// What was built stays; the load ends through its finishing step.
void TForm1::stopLoad() {
    document_->stop();
}

void TForm1::SpeedButton1Click() {
    if (!OpenDialog1->Execute(this)) {
        return;
    }
    openFile(QFile::encodeName(OpenDialog1->FileName()).toStdString());
}

void TForm1::openFile(const std::string& fileName) {
    if (FileExists(fileName)) {
        loadFile(fileName);
    }
}

void TForm1::openNamedFile(const QString& fileName) {
    if (fileName == QStringLiteral("-")) {
        startLoad(DocumentSource::standardInput());
        return;
    }
    const std::string name = QFile::encodeName(fileName).toStdString();
    if (const FileKind kind = fileKind(name); kind != FileKind::Readable) {
        StatusStrip1->ShowWarning(notLoadedStatus(fileName, kind));
        return;
    }
    loadFile(name);
}

// The worker reads the file: first through, to be sure it decodes (a file that does not
// leaves everything as it was), then again in blocks as it walks.
void TForm1::loadFile(const std::string& fileName) {
    DocumentSource source = DocumentSource::file(fileName);
    source.form = textFormOfName(fileName);
    startLoad(std::move(source));
}

// A document whose walk stopped where another value starts on a later line may be records.
bool TForm1::offersRecords() const {
    const WalkEnd& end = document_->end();
    return document_->opened() && end.kind == WalkEnd::Kind::ReaderError && end.valueOnLaterLine &&
           document_->form() == TextForm::Document;
}

// The text held, read again as records: a file from its name, a paste from its text.
void TForm1::readAsRecords() {
    if (Walking() || !offersRecords()) {
        return;
    }
    std::optional<DocumentSource> source = document_->sourceAgain();
    if (!source) {
        return;
    }
    startLoad(std::move(*source).asRecords());
}

void TForm1::Reload() {
    if (Walking() || !document_->reloadable()) {
        return;
    }
    const NodeStore::Id selected = TreeView1->Model().idOf(TreeView1->currentIndex());
    reselect_.reset();
    if (selected != NodeStore::kNone) {
        reselect_ = nodePathText(document_->store(), selected);
    }
    startLoad(document_->source());
}

// Where the document shown was reloaded from: the node of `path`, else the first root.
void TForm1::selectAgain(const QString& path) {
    PathLookup lookup;
    try {
        lookup =
            lookUpShownPath(TreeView1->Model(), {reinterpret_cast<const char16_t*>(path.utf16()),
                                                 static_cast<std::size_t>(path.size())});
    } catch (const Exception&) {
        // A path the tree gave always reads; should one not, the first root is selected.
    }
    if (lookup.found) {
        TreeView1->SelectNode(lookup.node);
    } else if (document_->nodes() > 0) {
        TreeView1->SelectNode(0);
    }
}

// Only a document loaded from a file can be loaded again, and not while a load runs.
void TForm1::updateReload() {
    ReloadAction->setEnabled(!Walking() && document_->reloadable());
}

// Only a plain file read whole as records can be followed; following stays on while the
// lines appended are read.
void TForm1::updateFollow() {
    const bool followable = document_->followable();
    if (!followable && !Walking()) {
        FollowAction->setChecked(false);
    }
    FollowAction->setEnabled(followable || FollowAction->isChecked());
    // Shown only where it can act, so the status keeps its width otherwise.
    FollowButton1->setVisible(FollowAction->isEnabled());
}

// Reads the lines appended to the followed file; a file that shrank or was replaced changes
// nothing shown, stops following and says so.
void TForm1::followFile() {
    if (!FollowAction->isChecked() || Walking() || !document_->followable()) {
        return;
    }
    const FollowedChange change = document_->followedChange();
    if (change == FollowedChange::None) {
        return;
    }
    if (change == FollowedChange::Grew) {
        const QScrollBar* bar = TreeView1->verticalScrollBar();
        followEnd_ = bar->value() >= bar->maximum();
        document_->readAppended();
        return;
    }
    FollowAction->setChecked(false);
    StatusStrip1->ShowWarning(fileChangedStatus(change == FollowedChange::Shrank));
}

// The records of the selected node in the summary panel, read on its worker; the status
// shows how far it got.
void TForm1::summarise() {
    if (Walking()) {
        return;
    }
    const std::optional<RecordArray> records =
        recordArrayAt(document_->store(), TreeView1->Model().idOf(TreeView1->currentIndex()));
    if (!records) {
        return;
    }
    SummaryPanel1->Summarise(*records);
    alignControls();
    StatusStrip1->ShowProgress([this] { return summarisingStatus(SummaryPanel1->Progress()); });
}

void TForm1::updateSummarise() {
    const NodeStore::Id selected = TreeView1->Model().idOf(TreeView1->currentIndex());
    SummariseAction->setEnabled(!Walking() && selected != NodeStore::kNone &&
                                recordArrayAt(document_->store(), selected).has_value());
}

// The panel tells what the summary found; the status says again what it said before.
void TForm1::summaryFinished() {
    if (Walking()) {
        return;
    }
    if (MatchFilter1->Active()) {
        StatusStrip1->ShowText(filterStatusText());
    } else if (document_->opened()) {
        showLoadStatus();
    } else {
        StatusStrip1->ShowText({});
    }
}

void TForm1::SpeedButton2Click() {
    paste(clipboardText());
}

void TForm1::paste(const QString& text) {
    setWindowTitle(QStringLiteral("Tarvo"));
    loadJson(text.toStdU16String());
}

// A paste while a walk runs is ignored: it would clear nodes and readers the walk still
// uses. Ctrl+O is a shortcut of its own, on the key press.
void TForm1::FormKeyUp(int key, Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ControlModifier) || Walking()) {
        return;
    }
    if (key == Qt::Key_V) {
        paste(clipboardText());
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!Walking() && droppedDocument(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

// The document is loaded on the next turn of the event loop, so that the program it was
// dragged from is not kept waiting while an error box is open.
void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<DroppedDocument> document = droppedDocument(*event->mimeData());
    if (Walking() || !document) {
        return;
    }
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, document = *document] {
            runHandler(this, [&] {
                if (Walking()) {
                    return;
                }
                if (document.fileName.isEmpty()) {
                    paste(document.text);
                } else {
                    openNamedFile(document.fileName);
                }
            });
        },
        Qt::QueuedConnection);
}

void TForm1::loadJson(std::u16string text) {
    if (text.empty()) {
        document_->open(DocumentSource::text({}));
        StatusStrip1->ShowText({});
        updateReload();
        return;
    }
    startLoad(DocumentSource::text(std::move(text)));
}

// A load that cannot start leaves the busy state before the failure is reported. A file's
// progress shows while it is read and checked; a text has no such wait.
void TForm1::startLoad(DocumentSource source) {
    FollowAction->setChecked(false);
    enterBusyState();
    const bool file = source.isFile;
    if (file) {
        statusBefore_ = StatusStrip1->Showing();
    }
    try {
        document_->open(std::move(source));
    } catch (...) {
        finishWalk();
        reselect_.reset();
        throw;
    }
    if (file) {
        StatusStrip1->ShowProgress([this] {
            return readingStatus(document_->readProgress(), document_->latestFromInput());
        });
    }
    updateReload();
}

void TForm1::enterBusyState() {
    LinesButton1->hide();
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    const QRect outer = frameGeometry();
    const QPoint place = busyPanelPlace(outer.width(), outer.height());
    Panel4->move(Panel4->x(), place.y());
    Panel4->move(place.x(), Panel4->y());
    Panel4->show();
    Panel4->raise();
    updateSummarise();
}

// The load's text replaced what was shown: a file names the window.
void TForm1::loadOpened() {
    if (document_->fromInput()) {
        setWindowTitle(QStringLiteral("(standard input) \u2014 Tarvo"));
    } else if (!document_->fileName().empty()) {
        const QString name = QFile::decodeName(document_->fileName().c_str());
        OpenDialog1->SetFileName(name);
        setWindowTitle(QFileInfo(name).fileName() + QStringLiteral(" \u2014 Tarvo"));
    }
    showProgress();
}

void TForm1::showProgress() {
    StatusStrip1->ShowProgress([this] {
        return MatchFilter1->Active() ? filterStatusText() : loadingStatus(document_->nodes());
    });
}

void TForm1::loadEnded() {
    finishWalk();
    // A reload that did not open leaves the selection as it was.
    const std::optional<QString> reselect = std::exchange(reselect_, std::nullopt);
    if (reselect && document_->opened()) {
        selectAgain(*reselect);
    }
    if (MatchFilter1->Active()) {
        StatusStrip1->ShowText(filterStatusText());
    } else {
        showLoadStatus();
    }
}

// While a filter is on the status counts what it keeps; once it is off, the status of the
// load comes back. During a load the progress shows either, once the text opened.
void TForm1::filterChanged() {
    if (Walking()) {
        if (document_->opened()) {
            showProgress();
        }
        return;
    }
    if (MatchFilter1->Active()) {
        StatusStrip1->ShowText(filterStatusText());
    } else if (!document_->opened()) {
        StatusStrip1->ShowText({});
    } else {
        showLoadStatus();
    }
}

QString TForm1::filterStatusText() const {
    const std::size_t matches = MatchFilter1->Matches();
    const std::size_t nodes = MatchFilter1->Filtered();
    if (MatchFilter1->Stopped()) {
        return filterStoppedStatus(matches, nodes);
    }
    if (!MatchFilter1->Done() || Walking()) {
        return filteringStatus(matches, nodes);
    }
    return filterStatus(matches, nodes);
}

// A file that could not be read, or held nothing to load, shows the status as it was.
void TForm1::showLoadStatus() {
    if (!document_->opened()) {
        StatusStrip1->ShowAgain(statusBefore_);
        if (document_->latestFromInput()) {
            StatusStrip1->ShowWarning(nothingFromInputStatus());
        }
        return;
    }
    nextFailure_ = 0;
    LinesButton1->setVisible(offersRecords());
    if (const RecordFailures* failures = document_->recordFailures();
        failures != nullptr && !document_->stopped()) {
        const QString status =
            loadedRecordsStatus(document_->records(), document_->bytes(), document_->seconds(),
                                document_->compression(), document_->compressedBytes(),
                                QString::fromStdString(recordFailuresNotice(*failures)));
        // Failed lines make it a link that selects the first.
        if (failures->count() > 0) {
            StatusStrip1->ShowStop(status);
        } else {
            StatusStrip1->ShowText(status);
        }
        return;
    }
    if (document_->stopped()) {
        // A stop is a link when a click has a node to select.
        if (document_->nodes() > 0) {
            StatusStrip1->ShowStop(stopStatus());
        } else {
            StatusStrip1->ShowWarning(stopStatus());
        }
    } else {
        StatusStrip1->ShowText(loadedStatus(document_->nodes(), document_->bytes(),
                                            document_->seconds(), document_->compression(),
                                            document_->compressedBytes()));
    }
}

// Where, or after how much, the walk of the document shown stopped.
QString TForm1::stopStatus() const {
    if (document_->end().kind == WalkEnd::Kind::Stopped) {
        return stoppedStatus(document_->nodes());
    }
    return QString::fromStdString(walkEndNotice(document_->end()));
}

// A click on a stopped walk's status, or F8, selects where it stopped: the last node built,
// and with it (through the tree's link to the listing) its line.
void TForm1::showWhereTheWalkStopped() {
    // The strip shows the stop as a link only when there is a node to select.
    if (!StatusStrip1->IsLink()) {
        return;
    }
    if (const RecordFailures* failures = document_->recordFailures();
        failures != nullptr && failures->count() > 0) {
        selectFailedRecord(0);
        return;
    }
    selectNode(static_cast<NodeStore::Id>(document_->nodes() - 1));
}

// Selects the record of failed line `index`, or, when the line built nothing, the record
// after it, or else the last node.
void TForm1::selectFailedRecord(std::size_t index) {
    const std::int64_t record = document_->recordFailures()->record(index);
    nextFailure_ = index + 1;
    for (const std::int64_t k : {record, record + 1}) {
        const PathStep step = PathStep::element(static_cast<std::uint32_t>(k));
        const PathLookup lookup = lookUpPath(document_->store(), std::span(&step, 1));
        if (lookup.found) {
            selectNode(lookup.node);
            return;
        }
    }
    selectNode(static_cast<NodeStore::Id>(document_->nodes() - 1));
}

void TForm1::selectNode(NodeStore::Id node) {
    const QModelIndex index = TreeView1->Model().indexOf(node);
    TreeView1->setCurrentIndex(index);
    TreeView1->scrollTo(index);
    TreeView1->setFocus();
}

// The finishing step: the busy state ends; the readers stay until the next load.
void TForm1::finishWalk() {
    SpeedButton1->setEnabled(true);
    SpeedButton2->setEnabled(true);
    Panel4->hide();
    followEnd_ = false;
    updateReload();
    updateFollow();
    updateSummarise();
}

}  // namespace tarvo
