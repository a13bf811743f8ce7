// The hand-off from the walk's worker to the UI thread, without any toolkit: the bounded
// queue, the worker's batches in token order with the walk's end last, the feed applying
// them in slices through posted calls, failures on either side, and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "load/handoff_queue.h"
#include "load/walk_feed.h"
#include "load/walk_worker.h"
#include "model/node_store.h"
#include "platform/text/string_reader.h"
#include "tests/support/posted_calls.h"
#include "tests/support/test_documents.h"

namespace tarvo {
namespace {

// Each UTF-16 unit becomes one char by plain conversion, so a unit wider than a byte does not come
// through whole; the tests pass both the expected text and the walked text through this same
// function, so their comparisons still line up.
std::string narrow(std::u16string_view text) {
    return {text.begin(), text.end()};
}

// Writes one line per step: "object PARENT CAPTION|PATH" or "value PARENT NAME|TEXT ICON",
// and for a value that came in a block "block PARENT NAME|TEXT ICON", read back from a store
// that adopted it.
struct StepLines : StepTarget {
    void objectNode(const ObjectStep& step) override {
        lines.push_back("object " + parent(step.parent) + " " + narrow(step.caption) + "|" +
                        narrow(step.path));
    }
    // The number after the text is kindIcon of the step's kind; the expected lines below pair
    // integers with 2, strings with 1 and null with 3.
    void valueNode(const ValueStep& step) override {
        lines.push_back("value " + parent(step.parent) + " " + narrow(step.name) + "|" +
                        narrow(step.text) + " " + std::to_string(kindIcon(step.kind)));
    }
    // The block is adopted into this target's own store with no parent only so its name and text
    // can be read back whole; the printed parent comes from parentId, and imageIndex gives the
    // number compared with kindIcon's in the "value" lines.
    void valueNode(NodeId parentId, ValueBlock block, ValueKind kind) override {
        const NodeStore::Id id = store.addValue(NodeStore::kNone, std::move(block), kind);
        std::u16string name;
        std::u16string text;
        store.name(id).appendTo(name);
        store.text(id).appendTo(text);
        lines.push_back("block " + parent(parentId) + " " + narrow(name) + "|" + narrow(text) +
                        " " + std::to_string(store.imageIndex(id)));
    }
    void emptyArray(NodeId parentId, std::u16string_view name) override {
        lines.push_back("empty " + parent(parentId) + " " + narrow(name));
    }
    // kNoParent prints as "-", any other id in decimal, so a step under the first node reads "0".
    static std::string parent(NodeId id) { return id == kNoParent ? "-" : std::to_string(id); }

    std::vector<std::string> lines;
    // Owns the nodes adopted from blocks; it is filled only by the block overload above.
    NodeStore store;
};

// A feed's target that records slices and steps and can be told to fail.
struct RecordingTarget : FeedTarget {
    // The count rises before a refusal is thrown, so `slices` counts every slice begun, refused or
    // not; a test that expects 0 therefore shows no slice was even started.
    void beginSlice() override {
        ++slices;
        if (failBegin) {
            throw Exception("begin refused");
        }
    }
    void objectNode(const ObjectStep& step) override { steps.objectNode(step); }
    void valueNode(const ValueStep& step) override {
        if (failValues) {
            throw Exception("value refused");
        }
        steps.valueNode(step);
    }
    void valueNode(NodeId parent, ValueBlock block, ValueKind kind) override {
        steps.valueNode(parent, std::move(block), kind);
    }
    void emptyArray(NodeId parent, std::u16string_view name) override {
        steps.emptyArray(parent, name);
    }
    // Stays true once any slice was marked last, and is set before a refusal, so a failing end
    // still records it.
    void endSlice(bool lastSlice) override {
        sawLastSlice = sawLastSlice || lastSlice;
        if (failEnd) {
            throw Exception("end refused");
        }
    }
    // Recorded as a line so tests can check that opening comes before every step.
    void walkOpened() override { steps.lines.push_back("opened"); }
    // `end` is stored before `onEnd` runs, so a test's callback may read it, look at the chunk
    // supply, or destroy the feed that is calling here.
    void walkEnded(const WalkEnd& walkEnd) override {
        ++ended;
        end = walkEnd;
        if (onEnd) {
            onEnd();
        }
    }

    StepLines steps;
    int slices = 0;
    bool sawLastSlice = false;
    int ended = 0;
    WalkEnd end;
    bool failBegin = false;
    bool failEnd = false;
    bool failValues = false;
    std::function<void()> onEnd;
    // Null unless a test sets it; the feed gets it back through chunkSupply.
    std::shared_ptr<ChunkSupply> supply;
    std::shared_ptr<ChunkSupply> chunkSupply() override { return supply; }
};

struct Walked {
    std::vector<std::string> lines;
    WalkEnd end;
};

// A reader that gives one StartObject and then fails with `raise`.
class FailingReader final : public TJsonReader {
public:
    explicit FailingReader(std::function<void()> raise) : raise_(std::move(raise)) {}

    // The first call yields StartObject, which the walk turns into the root object's line; the
    // second runs `raise_`, and every case given here throws from it, so the final return is
    // reached only if `raise_` returns.
    bool Read() override {
        if (!started_) {
            started_ = true;
            token_ = TJsonToken::StartObject;
            return true;
        }
        raise_();
        return false;
    }
    std::u16string_view Path() const override { return {}; }
    // Depth 1 after the first token tells the walk it is inside one open container when the
    // failure comes.
    std::size_t Depth() const override { return started_ ? 1 : 0; }
    std::u16string_view Written() const override { return {}; }

private:
    std::function<void()> raise_;
    bool started_ = false;
};

// Runs a worker over `reader`, taking batches as the UI thread would.
Walked walkOnWorker(TJsonReader& reader) {
    // The wake callback does nothing because this loop polls the queue instead of waiting.
    WalkWorker worker(readyReader(reader), [] {});
    Walked walked;
    StepLines target;
    // Batches are replayed in the order popped until the one flagged last, which alone carries the
    // walk's end; the thread yields while the queue is empty.
    for (bool last = false; !last;) {
        if (auto batch = worker.queue().tryPop()) {
            (*batch)->replay(target);
            last = (*batch)->last;
            if (last) {
                walked.end = (*batch)->end;
            }
        } else {
            std::this_thread::yield();
        }
    }
    // Joined only after the last batch was taken, so the worker has nothing left to push when the
    // thread ends.
    worker.join();
    walked.lines = target.lines;
    return walked;
}

Walked walkOnWorker(std::u16string json) {
    // The text reader is declared first because the JSON reader reads from it and must be gone
    // before it; both outlive the walk, since walkOnWorker joins before returning.
    TStringReader text(std::move(json));
    TJsonTextReader reader(text);
    return walkOnWorker(reader);
}

// The wake callback fires only when a push finds the queue empty: 1 wakes, 2 does not, so one
// wake; after draining, 3 wakes again, making 2.
TEST(HandOffQueue, IsFirstInFirstOutAndWakesOnce) {
    int wakes = 0;
    HandOffQueue<int> queue(8, [&] { ++wakes; });
    queue.push(1);
    queue.push(2);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(queue.tryPop(), std::optional<int>(1));
    EXPECT_EQ(queue.tryPop(), std::optional<int>(2));
    EXPECT_EQ(queue.tryPop(), std::nullopt);
    queue.push(3);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(queue.tryPop(), std::optional<int>(3));
}

// With room for 2, the producer pushes 0 and 1 and then blocks on 2; the 20 ms pause gives it time
// to get past if it wrongly could, and popping 0 frees the room that lets it finish.
TEST(HandOffQueue, BlocksTheProducerWhileFull) {
    HandOffQueue<int> queue(2, [] {});
    std::atomic<int> pushed = 0;
    std::thread producer([&] {
        for (int i = 0; i < 3; ++i) {
            queue.push(i);
            ++pushed;
        }
    });
    while (pushed.load() < 2) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pushed.load(), 2);
    EXPECT_EQ(queue.tryPop(), std::optional<int>(0));
    producer.join();
    EXPECT_EQ(pushed.load(), 3);
}

// After fail, a push throws the handed-back failure, while pushLast still queues its item behind
// those already in, so the worker's final batch still arrives.
TEST(HandOffQueue, HandsBackAFailure) {
    HandOffQueue<int> queue(8, [] {});
    queue.push(1);
    queue.fail(std::make_exception_ptr(Exception("refused")));
    EXPECT_THROW(queue.push(2), Exception);
    queue.pushLast(3);
    EXPECT_EQ(queue.tryPop(), std::optional<int>(1));
    EXPECT_EQ(queue.tryPop(), std::optional<int>(3));
}

// Stop drops what was queued, makes push throw EHandOffStopped, and silently drops a pushLast
// item.
TEST(HandOffQueue, StopDropsAndRefuses) {
    HandOffQueue<int> queue(8, [] {});
    queue.push(1);
    queue.stop();
    EXPECT_EQ(queue.tryPop(), std::nullopt);
    EXPECT_THROW(queue.push(2), EHandOffStopped);
    queue.pushLast(3);
    EXPECT_EQ(queue.tryPop(), std::nullopt);
}

TEST(WalkWorker, DeliversStepsInOrderThenTheEnd) {
    // Each top-level array element becomes a root captioned JSON with its index path; nested array
    // items are flattened under their object with paths like [0].a[1], a nested object gets its
    // own node, and parent numbers count steps in order, so "b" sits under step 3. The empty array
    // comes as its own step and the bare 7 is a parentless value.
    const Walked walked = walkOnWorker(u"[{\"a\":[1,\"s\",{\"b\":null}],\"e\":[]},7]");
    EXPECT_EQ(walked.lines,
              (std::vector<std::string>{"object - JSON|[0]", "value 0 [0].a[0]|1 2",
                                        "value 0 [0].a[1]|s 1", "object 0 [0].a[2]|[0].a[2]",
                                        "value 3 b|null 3", "empty 0 [0].e", "value - [1]|7 2"}));
    EXPECT_EQ(walked.end.kind, WalkEnd::Kind::Complete);
}

// A text the store would give chunks of its own comes laid out in a block for the store to
// adopt, with its name, text and kind whole, among the other steps in order; a shorter one
// comes as the other steps do.
TEST(WalkWorker, HandsLongTextsOverInBlocks) {
    const auto repeat = [](std::size_t count, char16_t unit) {
        return std::u16string(count, unit);
    };
    // Texts of at least kMinText units come as blocks; one unit fewer comes as an ordinary value
    // step.
    const std::size_t min = ValueBlock::kMinText;
    const struct {
        const char* name;
        std::u16string text;
        std::string kind;
    } cases[] = {
        {"shorter", repeat(min - 1, u'a'), "value"},
        {"as long", repeat(min, u'a'), "block"},
        {"wide", repeat(min, u'\u0416') + u"z", "block"},
        {"narrow beyond ASCII", u"\u00e9" + repeat(3 * min + 5, u'b'), "block"},
    };
    // Each case puts the text twice, under a non-ASCII member name and as an array item, so both
    // named and indexed values take the same path and their order among the other steps is
    // checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Walked walked =
            walkOnWorker(u"{\"a\":1,\"\u0416\":\"" + c.text + u"\",\"c\":[\"" + c.text + u"\"]}");
        const std::string text = narrow(c.text);
        EXPECT_EQ(walked.lines,
                  (std::vector<std::string>{"object - JSON|", "value 0 a|1 2",
                                            c.kind + " 0 " + narrow(u"\u0416") + "|" + text + " 1",
                                            c.kind + " 0 c[0]|" + text + " 1"}));
        EXPECT_EQ(walked.end.kind, WalkEnd::Kind::Complete);
    }
}

// Once the store asked for chunks, they are kept ready while the walk runs: the stock fills
// up, and fills up again after the store took one.
TEST(WalkWorker, KeepsTheStoresChunksReadyWhileItWalks) {
    const auto supply = std::make_shared<ChunkSupply>();
    // Polls every millisecond until the stock reaches kStock, giving up after 20 seconds.
    const auto fullWithin20s = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (supply->stocked() < ChunkSupply::kStock) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    TStringReader text(testing::arrayOf(200000));
    TJsonTextReader reader(text);
    WalkWorker worker(
        readyReader(reader), [] {}, supply);
    // Nothing is stocked before this first take, which is the request that starts the worker
    // stocking; the second take must find a chunk, and the stock must then refill.
    EXPECT_EQ(supply->take(), nullptr);
    ASSERT_TRUE(fullWithin20s());
    EXPECT_NE(supply->take(), nullptr);
    ASSERT_TRUE(fullWithin20s());
    // The document is far larger than the stock, so the walk is still running and is stopped here
    // rather than waited for.
    worker.stop();
}

TEST(WalkWorker, EndsAtAReaderErrorWithItsPlace) {
    const Walked walked = walkOnWorker(u"{\"a\":1,\n\"b\":}");
    EXPECT_EQ(walked.lines, (std::vector<std::string>{"object - JSON|", "value 0 a|1 2"}));
    EXPECT_EQ(walked.end.kind, WalkEnd::Kind::ReaderError);
    // The error's place is the "}" on the second line: quote, b, quote, colon, then "}" at
    // position 5; the steps read before it still arrive.
    EXPECT_EQ(walked.end.line, 2);
    EXPECT_EQ(walked.end.position, 5);
    EXPECT_EQ(walkEndNotice(walked.end),
              "Stopped at line 2, position 5: Unexpected character encountered while parsing "
              "value: }.");
}

TEST(WalkWorker, TellsHowManyContainersTheTextEndedIn) {
    const struct {
        std::u16string json;
        std::size_t open;
        std::string notice;
    } cases[] = {
        {u"{\"a\":[1,{\"b\":2", 3, "The text ends inside 3 open containers"},
        {u"[1", 1, "The text ends inside 1 open container"},
        {u"[1]", 0, ""},
    };
    for (const auto& c : cases) {
        const Walked walked = walkOnWorker(c.json);
        EXPECT_EQ(walked.end.openContainers, c.open) << narrow(c.json);
        EXPECT_EQ(walkEndNotice(walked.end), c.notice) << narrow(c.json);
    }
}

TEST(WalkWorker, EndsWhenTheUiFails) {
    TStringReader text(testing::arrayOf(200000));
    TJsonTextReader reader(text);
    WalkWorker worker(readyReader(reader), [] {});
    int batches = 0;
    WalkEnd end;
    for (bool last = false; !last;) {
        if (auto batch = worker.queue().tryPop()) {
            // The UI refuses right after taking the first batch; the loop spins without yielding
            // and keeps the end of each batch, so the last batch's end is the one checked.
            if (batches++ == 0) {
                worker.queue().fail(std::make_exception_ptr(Exception("refused")));
            }
            last = (*batch)->last;
            end = (*batch)->end;
        }
    }
    worker.join();
    // The worker stops at its next hand-off, long before the document's end.
    EXPECT_LT(batches, 20);
    EXPECT_EQ(end.kind, WalkEnd::Kind::Failed);
    EXPECT_EQ(end.message, "refused");
}

// Whatever the walk raises ends it with its last batch and the thread ends normally; a
// failure that escaped the thread would terminate the program.
TEST(WalkWorker, AnyFailureEndsTheWalk) {
    const struct {
        const char* name;
        std::function<void()> raise;
        std::string message;
    } cases[] = {
        {"Exception", [] { throw Exception("broken"); }, "broken"},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
        {"not a standard exception", [] { throw 42; }, "The walk ended by an unknown failure"},
    };
    for (const auto& c : cases) {
        FailingReader reader(c.raise);
        const Walked walked = walkOnWorker(reader);
        EXPECT_EQ(walked.lines, (std::vector<std::string>{"object - JSON|"})) << c.name;
        EXPECT_EQ(walked.end.kind, WalkEnd::Kind::Failed) << c.name;
        EXPECT_EQ(walked.end.message, c.message) << c.name;
    }
}

TEST(WalkWorker, StopsWhileBlocked) {
    TStringReader text(testing::arrayOf(200000));
    TJsonTextReader reader(text);
    std::atomic<int> wakes = 0;
    WalkWorker worker(readyReader(reader), [&] { ++wakes; });
    // The first wake means the first batch is queued; with 200000 elements the worker soon blocks
    // on the full queue, and stop must release it and leave nothing to pop.
    while (wakes == 0) {
        std::this_thread::yield();
    }
    worker.stop();
    EXPECT_EQ(worker.queue().tryPop(), std::nullopt);
}

TEST(WalkFeed, AppliesEveryStepInSlicesThenEndsOnce) {
    TStringReader text(testing::arrayOf(50000));
    TJsonTextReader reader(text);
    PostedCalls ui;
    RecordingTarget target;
    {
        WalkFeed feed(readyReader(reader), target, ui.post());
        ASSERT_TRUE(ui.runUntil([&] { return target.ended > 0; }));
    }
    EXPECT_EQ(target.ended, 1);
    EXPECT_EQ(target.end.kind, WalkEnd::Kind::Complete);
    EXPECT_TRUE(target.sawLastSlice);
    // Opened, then 50001 objects, each but the last with two values.
    EXPECT_EQ(target.steps.lines.size(), 1 + 50001u * 3 - 2);
    EXPECT_EQ(target.steps.lines.front(), "opened");
    EXPECT_EQ(target.steps.lines.back(), "object - JSON|[50000]");
}

// The chunks the worker kept ready for the store do not outlast the walk, whether it ended
// or was stopped.
TEST(WalkFeed, EmptiesTheChunkSupplyWhenTheWalkGoes) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended");
        TStringReader text(testing::arrayOf(200000));
        TJsonTextReader reader(text);
        PostedCalls ui;
        RecordingTarget target;
        target.supply = std::make_shared<ChunkSupply>();
        // This first take is the store asking for chunks, which makes the worker start stocking.
        target.supply->take();
        // Starts at 1 so the check below fails if the finishing step never recorded the stock.
        std::size_t stockedAtEnd = 1;
        target.onEnd = [&] { stockedAtEnd = target.supply->stocked(); };
        bool sawStock = false;
        {
            WalkFeed feed(readyReader(reader), target, ui.post());
            ASSERT_TRUE(ui.runUntil([&] {
                sawStock = sawStock || target.supply->stocked() > 0;
                // In the stopped case the loop ends as soon as any stock was seen and the feed is
                // destroyed mid-walk; in the ended case it waits for the finishing step.
                return (stopped && sawStock) || target.ended > 0;
            }));
        }
        EXPECT_TRUE(sawStock);
        if (!stopped) {
            EXPECT_EQ(stockedAtEnd, 0u);
        }
        EXPECT_EQ(target.supply->stocked(), 0u);
    }
}

// A failure around or inside a slice ends the walk, is raised from the slice for the error
// box, and the finishing step still comes, however often the target keeps failing.
TEST(WalkFeed, EndsOnceWhateverTheTargetRefuses) {
    const struct {
        const char* name;
        // `raised` tells whether the refusal must reach the posted-call runner for the error box:
        // refusals at a slice's begin or end do, a refused step does not, yet each ends the walk
        // once as Failed and well before its 200000 elements.
        bool begin, end, values, raised;
    } cases[] = {
        {"begin of a slice", true, false, false, true},
        {"end of a slice", false, true, false, true},
        {"a step", false, false, true, false},
    };
    for (const auto& c : cases) {
        TStringReader text(testing::arrayOf(200000));
        TJsonTextReader reader(text);
        PostedCalls ui;
        RecordingTarget target;
        target.failBegin = c.begin;
        target.failEnd = c.end;
        target.failValues = c.values;
        WalkFeed feed(readyReader(reader), target, ui.post());
        ASSERT_TRUE(ui.runUntil([&] { return target.ended > 0; })) << c.name;
        EXPECT_EQ(ui.raised, c.raised ? 1 : 0) << c.name;
        EXPECT_EQ(target.ended, 1) << c.name;
        EXPECT_EQ(target.end.kind, WalkEnd::Kind::Failed) << c.name;
        EXPECT_LT(target.steps.lines.size(), 200000u) << c.name;
    }
}

TEST(WalkFeed, MayBeDestroyedByItsFinishingStep) {
    TStringReader text(u"{\"a\":1}");
    TJsonTextReader reader(text);
    PostedCalls ui;
    RecordingTarget target;
    auto feed = std::make_unique<WalkFeed>(readyReader(reader), target, ui.post());
    // The finishing step destroys the feed from inside its own call, so the feed must touch
    // nothing of itself after walkEnded returns.
    target.onEnd = [&] { feed.reset(); };
    ASSERT_TRUE(ui.runUntil([&] { return target.ended > 0; }));
    EXPECT_EQ(feed, nullptr);
    EXPECT_EQ(target.steps.lines,
              (std::vector<std::string>{"opened", "object - JSON|", "value 0 a|1 2"}));
}

TEST(WalkFeed, CallsPostedBeforeItWentDoNothing) {
    TStringReader text(testing::arrayOf(200000));
    TJsonTextReader reader(text);
    PostedCalls ui;
    RecordingTarget target;
    {
        WalkFeed feed(readyReader(reader), target, ui.post());
        // Waits until at least one call is posted, then destroys the feed; running those calls
        // afterwards must reach neither slices nor the end.
        while (ui.waiting() == 0) {
            std::this_thread::yield();
        }
    }
    ASSERT_GT(ui.waiting(), 0u);
    ui.runUntil([&] { return ui.waiting() == 0; });
    EXPECT_EQ(target.slices, 0);
    EXPECT_EQ(target.ended, 0);
}

// A reader pair made on the worker, as a file's is.
struct ReaderMadeOnTheWorker {
    // The text reader is made first because the JSON reader refers to it; both stay owned here
    // after the opener returns the raw pointer.
    TJsonReader* open(std::u16string json) {
        text = std::make_unique<TStringReader>(std::move(json));
        reader = std::make_unique<TJsonTextReader>(*text);
        return reader.get();
    }
    std::unique_ptr<TStringReader> text;
    std::unique_ptr<TJsonTextReader> reader;
};

TEST(WalkFeed, OpensOnTheWorkerBeforeAnyStep) {
    ReaderMadeOnTheWorker made;
    PostedCalls ui;
    RecordingTarget target;
    {
        // The opener gets the feed's stopping flag and runs on the worker; its reader is used for
        // the walk, and "opened" is recorded before the first step.
        WalkFeed feed([&](const std::atomic<bool>&) { return made.open(u"{\"a\":1}"); }, target,
                      ui.post());
        ASSERT_TRUE(ui.runUntil([&] { return target.ended > 0; }));
    }
    EXPECT_EQ(target.steps.lines,
              (std::vector<std::string>{"opened", "object - JSON|", "value 0 a|1 2"}));
    EXPECT_EQ(target.ended, 1);
    EXPECT_EQ(target.end.kind, WalkEnd::Kind::Complete);
}

// A text that cannot be opened, or is empty, ends the walk before it began: no step, the
// finishing step once, and the failure raised from the slice for the error box.
TEST(WalkFeed, AnUnopenedTextEndsTheWalkBeforeItBegan) {
    const struct {
        const char* name;
        OpenReader open;
        int raised;
    } cases[] = {
        {"cannot be opened",
         [](const std::atomic<bool>&) -> TJsonReader* { throw EEncodingError("undecodable"); }, 1},
        {"empty", [](const std::atomic<bool>&) -> TJsonReader* { return nullptr; }, 0},
    };
    for (const auto& c : cases) {
        PostedCalls ui;
        RecordingTarget target;
        WalkFeed feed(c.open, target, ui.post());
        ASSERT_TRUE(ui.runUntil([&] { return target.ended > 0; })) << c.name;
        EXPECT_EQ(ui.raised, c.raised) << c.name;
        EXPECT_EQ(target.ended, 1) << c.name;
        EXPECT_EQ(target.slices, 0) << c.name;
        EXPECT_TRUE(target.steps.lines.empty()) << c.name;
    }
}

TEST(WalkFeed, StopsWhileTheTextIsOpened) {
    PostedCalls ui;
    RecordingTarget target;
    std::atomic<bool> opening = false;
    {
        WalkFeed feed(
            [&](const std::atomic<bool>& stopping) -> TJsonReader* {
                opening = true;
                while (!stopping) {
                    std::this_thread::yield();
                }
                throw EHandOffStopped();
            },
            target, ui.post());
        while (!opening) {
            std::this_thread::yield();
        }
    }
    EXPECT_EQ(ui.waiting(), 0u);
    EXPECT_EQ(target.ended, 0);
}

}  // namespace
}  // namespace tarvo
