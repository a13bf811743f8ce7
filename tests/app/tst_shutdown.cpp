// Closing the window at every moment of a long load, the whole program ending with exit
// code 0 when its window is closed mid-walk, and requests that arrive while a walk runs.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Unit1.h"
#include "tests/support/test_documents.h"

using namespace tarvo;

namespace {

// A long comment first: the worker is busy reading before it has any node to hand over.
std::u16string lateFirstNode() {
    return u"/*" + std::u16string(20'000'000, u' ') + u"*/" +
           testing::arrayOf(1000, testing::kWideRecord);
}

// Runs `hook` once on the first event of `type` that reaches `watched`; goes with it.
class OnEvent : public QObject {
public:
    OnEvent(QObject* watched, QEvent::Type type, std::function<void()> hook)
        : QObject(watched), type_(type), hook_(std::move(hook)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_ && hook_) {
            std::exchange(hook_, nullptr)();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> hook_;
};

// A big file whose first node comes late: the worker reads it through before the walk.
QString bigFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath("big.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray comment = QByteArray("/*") + QByteArray(1 << 20, ' ');
    for (int i = 0; i < 64; ++i) {
        file.write(comment);
    }
    file.write("*/");
    file.write(QString::fromStdU16String(testing::arrayOf(1000)).toUtf8());
    return path;
}

enum class Moment {
    WhileReadingFile,
    BeforeFirstNode,
    MidWalk,
    WhileDraining,
    DuringFinish,
    AfterFinish
};

}  // namespace

Q_DECLARE_METATYPE(Moment)

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void closingAtEachMomentOfALoad_data();
    void closingAtEachMomentOfALoad();
    void programClosedMidWalkExitsWithZero();
    void requestsDuringAWalkAreIgnored();
};

void ShutdownTest::closingAtEachMomentOfALoad_data() {
    QTest::addColumn<Moment>("moment");
    QTest::newRow("while a file is read") << Moment::WhileReadingFile;
    QTest::newRow("before the first node") << Moment::BeforeFirstNode;
    QTest::newRow("mid-walk") << Moment::MidWalk;
    QTest::newRow("while a batch is drained") << Moment::WhileDraining;
    QTest::newRow("during the finishing step") << Moment::DuringFinish;
    QTest::newRow("after the finishing step") << Moment::AfterFinish;
}

// The window goes promptly whatever the walk is doing; under AddressSanitizer this also
// shows that no step and no worker touches a reader or a node after its release.
void ShutdownTest::closingAtEachMomentOfALoad() {
    QFETCH(Moment, moment);
    auto* form = new TForm1;
    QPointer<TForm1> alive(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Closing from inside a step: the window is closed there and destroyed on the next
    // turn of the event loop, as a window closed by the user with a step under way.
    bool walkingAtClose = false;
    bool finishedAtClose = false;
    const auto closeLater = [&] {
        walkingAtClose = form->Walking();
        finishedAtClose = form->SpeedButton1->isEnabled() && form->SpeedButton2->isEnabled();
        form->close();
        form->deleteLater();
    };
    QElapsedTimer clock;
    QTemporaryDir dir;
    switch (moment) {
        case Moment::WhileReadingFile:
            form->openFile(QFile::encodeName(bigFile(dir)).toStdString());
            QVERIFY(form->Panel4->isVisible());
            break;
        case Moment::BeforeFirstNode:
            form->loadJson(lateFirstNode());
            QCOMPARE(form->TreeView1->model()->rowCount(), 0);
            break;
        case Moment::MidWalk:
            form->loadJson(testing::arrayOf(300000, testing::kWideRecord));
            QTRY_VERIFY(form->TreeView1->model()->rowCount() > 0);
            break;
        case Moment::WhileDraining: {
            form->loadJson(testing::arrayOf(300000, testing::kWideRecord));
            auto* tree = form->TreeView1->model();
            connect(tree, &QAbstractItemModel::rowsInserted, form, closeLater,
                    Qt::SingleShotConnection);
            clock.start();
            QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 10000);
            QVERIFY(walkingAtClose);
            QVERIFY(!finishedAtClose);
            break;
        }
        case Moment::DuringFinish: {
            form->loadJson(testing::arrayOf(20000, testing::kWideRecord));
            new OnEvent(form->Panel4, QEvent::Hide, closeLater);
            clock.start();
            QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 10000);
            QVERIFY(finishedAtClose);
            break;
        }
        case Moment::AfterFinish:
            form->loadJson(testing::arrayOf(20000, testing::kWideRecord));
            QTRY_VERIFY_WITH_TIMEOUT(!form->Walking(), 10000);
            break;
    }
    if (alive) {
        QVERIFY(moment == Moment::AfterFinish || form->Walking());
        clock.start();
        form->close();
        delete form;
    }
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// The real start-up code with a load under way: closing the window ends the event loop,
// the window's destruction stops the walk, and the process exits normally with 0 (under
// AddressSanitizer a leak would change the exit code). The program is started with
// posix_spawn: ThreadSanitizer's runtime cannot follow QProcess's own clone call.
void ShutdownTest::programClosedMidWalkExitsWithZero() {
    QTemporaryDir dir;
    const QByteArray out = QFile::encodeName(dir.filePath("out"));
    const QByteArray err = QFile::encodeName(dir.filePath("err"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT, 0600);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char program[] = TARVO_CLOSE_DRIVER;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    QCOMPARE(spawned, 0);
    int status = 0;
    const auto ended = [&] { return waitpid(pid, &status, WNOHANG) == pid; };
    const bool endedInTime = QTest::qWaitFor(ended, 30000);
    if (!endedInTime) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    QVERIFY2(endedInTime, "the program did not end after its window closed");
    QFile errors(dir.filePath("err"));
    QVERIFY(errors.open(QIODevice::ReadOnly));
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, errors.readAll().constData());
    QFile output(dir.filePath("out"));
    QVERIFY(output.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(output.readAll()).trimmed(), QString("closed mid-walk"));
}

// While a walk runs, Ctrl+V and both buttons change nothing: the tree keeps growing from
// the same readers and ends as the running document's tree, not the pasted one's.
void ShutdownTest::requestsDuringAWalkAreIgnored() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    constexpr int kRecords = 200000;
    form.loadJson(testing::arrayOf(kRecords, testing::kWideRecord));
    QTRY_VERIFY(form.TreeView1->model()->rowCount() > 0);
    const TJsonTextReader* jsonReader = form.JsonReader();
    const TTextReader* stringReader = form.StringReader();
    bool dialogOpened = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogOpened = true;
            modal->close();
        }
    });
    watch.start(5);

    QGuiApplication::clipboard()->setText(R"({"pasted":1})");
    const int rowsBefore = form.TreeView1->model()->rowCount();
    QTest::keyPress(form.windowHandle(), Qt::Key_Control);
    QTest::keyPress(form.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(form.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(form.windowHandle(), Qt::Key_Control);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
    QVERIFY(form.Walking());
    QVERIFY(form.TreeView1->model()->rowCount() >= rowsBefore);
    QCOMPARE(form.JsonReader(), jsonReader);
    QCOMPARE(form.StringReader(), stringReader);

    QTRY_VERIFY_WITH_TIMEOUT(!form.Walking(), 60000);
    QVERIFY(!dialogOpened);
    // Per record its object node and five value nodes, and the closing empty object.
    QCOMPARE(form.TreeView1->Items().Count(), std::size_t{kRecords} * 6 + 1);
    // The same for the listing: section and key lines.
    QCOMPARE(form.Memo1->Lines().Count(), kRecords * 6 + 1);
    QCOMPARE(form.Memo1->Lines().Strings(0), QString("[[0]]"));
}

QTEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
