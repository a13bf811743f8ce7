// Hostile documents and odd files as the window meets them, and failures of any kind
// inside a walk: the walk ends with what it built, the window stays usable, nothing hangs
// and nothing terminates the program.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include <sys/stat.h>

#include "app/Unit1.h"
#include "app/error_box.h"
#include "load/file_source.h"
#include "load/walk_worker.h"
#include "platform/text/file_text.h"
#include "tests/app/modal_boxes.h"
#include "tests/support/test_documents.h"
#include "ui/node_text.h"

using namespace tarvo;

namespace {

#if defined(__SANITIZE_THREAD__)
#define TARVO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARVO_THREAD_SANITIZER 1
#endif
#endif
#ifndef TARVO_THREAD_SANITIZER
#define TARVO_THREAD_SANITIZER 0
#endif
constexpr bool kThreadSanitizer = TARVO_THREAD_SANITIZER;

// Allocations of exactly this many bytes fail once, then succeed again: a way to make one
// chosen object's construction run out of memory.
std::atomic<std::size_t> failAllocationOf{0};

std::string repeat(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Objects nested under long names: every caption repeats the whole path, so the captions
// of about a thousand levels add up to more than the walk allows.
QByteArray overCaptionBudget() {
    const std::string member = "\"" + std::string(1000, 'k') + "\":";
    return QByteArray::fromStdString("{" + repeat(member + "{", 1200) + repeat("}", 1201));
}

QByteArray millionLevels() {
    return QByteArray::fromStdString(repeat("[", 1'000'000) + "1" + repeat("]", 1'000'000));
}

QByteArray millionBraces() {
    return QByteArray::fromStdString(repeat("{", 1'000'000));
}

}  // namespace

// ThreadSanitizer's run-time library brings its own allocation operators.
#if !TARVO_THREAD_SANITIZER
void* operator new(std::size_t bytes) {
    std::size_t failing = bytes;
    if (bytes != 0 && failAllocationOf.compare_exchange_strong(failing, 0)) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#endif

Q_DECLARE_METATYPE(std::function<void(tarvo::TForm1&)>)

class RobustnessTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hostileDocumentEndsWithWhatWasBuilt_data();
    void hostileDocumentEndsWithWhatWasBuilt();
    void oddFileLoadsNothing_data();
    void oddFileLoadsNothing();
    void fileVanishedBeforeTheReadShowsTheBox();
    void busyStateEndsWhateverFails_data();
    void busyStateEndsWhateverFails();

private:
    void loadRoad();

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RobustnessTest::initTestCase() {
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
    QVERIFY(mkfifo(QFile::encodeName(dir_.filePath("fifo")).constData(), 0600) == 0);
    QVERIFY(QFile::link("/dev/zero", dir_.filePath("zero.json")));
    QFile gone(dir_.filePath("gone.json"));
    QVERIFY(gone.open(QIODevice::WriteOnly));
    gone.write(testing::kRoad);
    gone.close();
    QVERIFY(gone.remove());
}

void RobustnessTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void RobustnessTest::cleanup() {
    form_.reset();
}

void RobustnessTest::loadRoad() {
    form_->loadJson(QString(testing::kRoad).toStdU16String());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 30000);
    QCOMPARE(form_->Memo1->Lines().Count(), 5);
}

void RobustnessTest::hostileDocumentEndsWithWhatWasBuilt_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("firstCaption");
    // How deep the kept tree reaches: -1 when the walk ends early, else exactly.
    QTest::addColumn<int>("depth");
    QTest::newRow("captions over the budget") << overCaptionBudget() << "JSON" << -1;
    QTest::newRow("a million levels") << millionLevels() << "" << 0;
    QTest::newRow("a million {") << millionBraces() << "JSON" << 0;
}

// Each document is chosen as a file; the walk ends by itself with its nodes kept, the busy
// state left, and the event loop turning all along.
void RobustnessTest::hostileDocumentEndsWithWhatWasBuilt() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, firstCaption);
    QFETCH(int, depth);
    if (kThreadSanitizer && depth < 0) {
        QSKIP("the shadow memory of a gigabyte of captions is too much for ThreadSanitizer");
    }
    const QString path = dir_.filePath("hostile.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout,
            [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    tick.start(5);
    form_->openFile(QFile::encodeName(path).toStdString());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 30000);
    tick.stop();
    // Whether a paint of the new nodes falls inside the walk is up to timing; one more
    // paint of the tree is timed as well, so the test does not depend on it.
    QElapsedTimer paint;
    paint.start();
    form_->TreeView1->viewport()->repaint();
    longestGap = std::max(longestGap, paint.elapsed());
    QVERIFY2(longestGap < 2000, qPrintable(QString("%1 ms without a turn").arg(longestGap)));
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->SpeedButton2->isEnabled());
    QVERIFY(form_->Panel4->isHidden());

    const TreeModel& tree = form_->TreeView1->Model();
    QCOMPARE(tree.rowCount(), 1);
    QModelIndex node = tree.index(0, 0);
    if (firstCaption.isEmpty()) {
        // The one value's name is its whole path: one "[0]" per array inside the root and
        // one for the value's own place.
        const QString caption = nodeCaption(tree.store(), tree.idOf(node));
        QCOMPARE(caption, QString("[0]").repeated(1'000'000) + ":1 (integer)");
    } else {
        QCOMPARE(node.data().toString(), firstCaption);
    }
    int levels = 0;
    while (tree.rowCount(node) > 0) {
        node = tree.index(0, 0, node);
        ++levels;
    }
    if (depth >= 0) {
        QCOMPARE(levels, depth);
    } else {
        QVERIFY(levels > 100);
        QVERIFY(levels < 1200);
    }

    // The window takes the next document as usual.
    loadRoad();
}

void RobustnessTest::oddFileLoadsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("vanished before the click") << "gone.json";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("/dev/null") << "/dev/null";
    QTest::newRow("link to /dev/zero") << "zero.json";
}

// What the open button does once the dialog has given a name: none of these is a file
// that can be read to its end, so nothing is read, nothing hangs and no box opens.
void RobustnessTest::oddFileLoadsNothing() {
    QFETCH(QString, name);
    loadRoad();
    const TJsonTextReader* reader = form_->JsonReader();

    testing::BoxWatch boxes;
    QElapsedTimer clock;
    clock.start();
    runHandler(form_.get(), [&] {
        form_->openFile(QFile::encodeName(QDir(dir_.path()).filePath(name)).toStdString());
    });
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->JsonReader(), reader);
    QCOMPARE(form_->Memo1->Lines().Count(), 5);
    QCOMPARE(form_->TreeView1->model()->rowCount(), 1);
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(!boxes.shown);
}

// A file that was there when it was checked but is gone when it is read: the read's
// failure reaches the handler's error box and nothing else changes.
void RobustnessTest::fileVanishedBeforeTheReadShowsTheBox() {
    loadRoad();
    const TJsonTextReader* reader = form_->JsonReader();
    const QString path = dir_.filePath("vanishing.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(testing::kRoad);
    file.close();
    testing::BoxWatch boxes;
    runHandler(form_.get(), [&] {
        const std::string name = QFile::encodeName(path).toStdString();
        QVERIFY(FileExists(name));
        QVERIFY(QFile::remove(path));
        const std::u16string text = readFileText(name);
        form_->loadJson(text);
    });
    QVERIFY(boxes.shown);
    QCOMPARE(boxes.text, QString("Cannot open file \"%1\". No such file or directory.").arg(path));
    QVERIFY(!form_->Walking());
    QCOMPARE(form_->JsonReader(), reader);
    QCOMPARE(form_->Memo1->Lines().Count(), 5);
}

void RobustnessTest::busyStateEndsWhateverFails_data() {
    // Sets up the failure on the window about to load; it fails once.
    QTest::addColumn<std::function<void(TForm1&)>>("arm");
    const auto failOnce = [](QAbstractItemModel* model, TForm1& form) {
        auto fired = std::make_shared<bool>(false);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &form, [fired] {
            if (!std::exchange(*fired, true)) {
                throw Exception("The view has no room");
            }
        });
    };
    QTest::newRow("the tree's update") << std::function<void(TForm1&)>(
        [=](TForm1& form) { failOnce(&form.TreeView1->Model(), form); });
    QTest::newRow("the listing's update") << std::function<void(TForm1&)>(
        [=](TForm1& form) { failOnce(&form.Memo1->Lines(), form); });
    if (!kThreadSanitizer) {
        QTest::newRow("memory for the worker")
            << std::function<void(TForm1&)>([](TForm1&) { failAllocationOf = sizeof(WalkWorker); });
    }
}

// A failure around applying the walk's steps, or while the walk starts, is shown in the
// error box, and the busy state still ends: the next paste loads as usual.
void RobustnessTest::busyStateEndsWhateverFails() {
    QFETCH(std::function<void(TForm1&)>, arm);
    testing::BoxWatch boxes;
    arm(*form_);
    runHandler(form_.get(), [&] { form_->loadJson(testing::arrayOf(20000)); });
    failAllocationOf = 0;
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 30000);
    QTRY_VERIFY(boxes.shown);
    QVERIFY(form_->SpeedButton1->isEnabled());
    QVERIFY(form_->SpeedButton2->isEnabled());
    QVERIFY(form_->Panel4->isHidden());
    loadRoad();
}

QTEST_MAIN(RobustnessTest)
#include "tst_robustness.moc"
