// The hand-off from the walk's worker to the UI thread: the bounded queue, the batches in
// token order with the finishing step last, failures handed back, and stopping.
#include <QTest>
#include <atomic>
#include <thread>

#include "load/walk_worker.h"
#include "load/handoff_queue.h"
#include "platform/text/string_reader.h"
#include "tests/widgets/test_documents.h"

using namespace tarvo;

namespace {

// Takes batches the way the window does, writing one line per step and "finish" for the
// finishing step.
struct Collector {
    QStringList steps;
    bool finished = false;

    void take(StepBatch& batch) {
        for (const WalkStep& step : batch.steps) {
            const QString first = QString::fromStdU16String(std::u16string(batch.first(step)));
            const QString second = QString::fromStdU16String(std::u16string(batch.second(step)));
            const QString parent =
                step.parent == kNoParent ? QString("-") : QString::number(step.parent);
            steps << QString("%1 %2 %3|%4 %5")
                         .arg(step.value ? "value" : "object", parent, first, second)
                         .arg(step.icon);
        }
        // Each batch overwrites the flag, so it is true only when the batch taken most recently is
        // marked last.
        finished = batch.last;
    }

    // Takes every batch waiting in the worker's queue; true once the last has come.
    bool takeAll(WalkWorker& worker) {
        // tryPop never waits and returns an empty optional once the queue is drained, so the QTRY
        // macros keep calling this until the finishing batch arrives.
        while (auto batch = worker.queue().tryPop()) {
            take(**batch);
        }
        return finished;
    }
};

}  // namespace

class LoadTest : public QObject {
    Q_OBJECT
private slots:
    void queueIsFirstInFirstOutAndWakesOnce();
    void queueBlocksTheProducerWhileFull();
    void queueHandsBackAFailure();
    void queueStopDropsAndRefuses();
    void workerDeliversStepsInOrderThenFinishes();
    void workerFinishesAfterAReaderError();
    void workerEndsWhenTheUiFails();
    void workerStopsWhileBlocked();
};

void LoadTest::queueIsFirstInFirstOutAndWakesOnce() {
    int wakes = 0;
    HandOffQueue<int> queue(8, [&] { ++wakes; });
    queue.push(1);
    queue.push(2);
    // The wake runs only when a push finds the queue empty. The second push lands behind the first
    // without waking again, while 3 below, pushed after draining, does wake.
    QCOMPARE(wakes, 1);
    QCOMPARE(queue.tryPop(), std::optional<int>(1));
    QCOMPARE(queue.tryPop(), std::optional<int>(2));
    QCOMPARE(queue.tryPop(), std::nullopt);
    queue.push(3);
    QCOMPARE(wakes, 2);
    QCOMPARE(queue.tryPop(), std::optional<int>(3));
}

void LoadTest::queueBlocksTheProducerWhileFull() {
    HandOffQueue<int> queue(2, [] {});
    std::atomic<int> pushed = 0;
    std::thread producer([&] {
        for (int i = 0; i < 3; ++i) {
            queue.push(i);
            ++pushed;
        }
    });
    // With capacity 2 the third push blocks, so the count stops at 2 and is still 2 when checked
    // again.
    QTRY_COMPARE(pushed.load(), 2);
    QCOMPARE(pushed.load(), 2);
    // Popping frees a slot and lets the third push through; without this, join would wait forever.
    QCOMPARE(queue.tryPop(), std::optional<int>(0));
    producer.join();
    QCOMPARE(pushed.load(), 3);
}

void LoadTest::queueHandsBackAFailure() {
    HandOffQueue<int> queue(8, [] {});
    queue.push(1);
    // After a failure, push throws the stored exception, but pushLast still queues its item behind
    // the earlier ones.
    queue.fail(std::make_exception_ptr(Exception("refused")));
    QVERIFY_THROWS_EXCEPTION(Exception, queue.push(2));
    queue.pushLast(3);
    QCOMPARE(queue.tryPop(), std::optional<int>(1));
    QCOMPARE(queue.tryPop(), std::optional<int>(3));
}

void LoadTest::queueStopDropsAndRefuses() {
    HandOffQueue<int> queue(8, [] {});
    queue.push(1);
    // stop drops whatever is queued. After it, push throws EHandOffStopped and pushLast is dropped
    // without throwing.
    queue.stop();
    QCOMPARE(queue.tryPop(), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(EHandOffStopped, queue.push(2));
    queue.pushLast(3);
    QCOMPARE(queue.tryPop(), std::nullopt);
}

void LoadTest::workerDeliversStepsInOrderThenFinishes() {
    TStringReader text(u"[{\"a\":[1,\"s\",{\"b\":null}]},7]");
    TJsonTextReader reader(text);
    WalkWorker worker(reader, [] {});
    Collector collector;
    QTRY_VERIFY(collector.takeAll(worker));
    worker.join();
    // A parent is the position of its object step in this list, so b names 3, the object [0].a[2].
    // The icons here are 0 for objects, 1 for strings, 2 for integers and 3 for null.
    QCOMPARE(collector.steps,
             QStringList({"object - JSON|[0] 0", "value 0 [0].a[0]|1 (integer) 2",
                          "value 0 [0].a[1]|s (string) 1", "object 0 [0].a[2]|[0].a[2] 0",
                          "value 3 b|null 3", "value - [1]|7 (integer) 2"}));
}

void LoadTest::workerFinishesAfterAReaderError() {
    TStringReader text(u"{\"a\":1,\"b\":}");
    TJsonTextReader reader(text);
    WalkWorker worker(reader, [] {});
    Collector collector;
    QTRY_VERIFY(collector.takeAll(worker));
    worker.join();
    // The reader fails at the value of b. The steps before it still arrive, then the finishing
    // batch, with no step for b.
    QCOMPARE(collector.steps, QStringList({"object - JSON| 0", "value 0 a|1 (integer) 2"}));
}

void LoadTest::workerEndsWhenTheUiFails() {
    TStringReader text(testing::bigArray(200000));
    TJsonTextReader reader(text);
    WalkWorker worker(reader, [] {});
    int batches = 0;
    bool finished = false;
    QTRY_VERIFY(([&] {
        while (auto batch = worker.queue().tryPop()) {
            if (batches++ == 0) {
                // Failing on the first batch makes the worker's next push throw. The loop waits
                // for a batch marked last, so the worker must still send one.
                worker.queue().fail(std::make_exception_ptr(Exception("refused")));
            }
            finished = (*batch)->last;
        }
        return finished;
    }()));
    worker.join();
    // The worker stops at its next hand-off, long before the document's end.
    QVERIFY(batches < 20);
}

void LoadTest::workerStopsWhileBlocked() {
    TStringReader text(testing::bigArray(200000));
    TJsonTextReader reader(text);
    std::atomic<int> wakes = 0;
    WalkWorker worker(reader, [&] { ++wakes; });
    // Nothing pops here, so the worker keeps pushing into the bounded queue. Once it has woken the
    // consumer, stop must end it and leave the queue empty.
    QTRY_VERIFY(wakes > 0);
    worker.stop();
    QCOMPARE(worker.queue().tryPop(), std::nullopt);
}

QTEST_GUILESS_MAIN(LoadTest)
#include "tst_load.moc"
