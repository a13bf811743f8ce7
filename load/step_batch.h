#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "convert/tree_sink.h"
#include "convert/walk_end.h"
#include "model/value_block.h"
#include "platform/text/unit_buffer.h"

namespace tarvo {

// The side that applies a walk's steps, on the UI thread.
class StepTarget {
public:
    virtual ~StepTarget() = default;
    virtual void objectNode(const ObjectStep& step) = 0;
    virtual void valueNode(const ValueStep& step) = 0;
    // A value with a long text, laid out on the worker: the target adopts the block.
    virtual void valueNode(NodeId parent, ValueBlock block, ValueKind kind) = 0;
    // An array without elements, standing before the next node the target adds.
    virtual void emptyArray(NodeId parent, std::u16string_view name) = 0;
};

// Node steps travelling together from the worker to the UI thread, in token order, their
// texts copied into one buffer, except that a long value text travels in a block of its own
// that the target adopts. The last batch of a walk says how the walk ended.
class StepBatch {
public:
    // A batch is full at this many steps or characters. Each batch costs the UI thread a
    // share of a turn and the worker a hand-off: a few milliseconds' worth of steps keep both
    // few on a big load and still fit in a slice.
    static constexpr std::size_t kMaxSteps = 16384;
    static constexpr std::size_t kMaxChars = std::size_t{1} << 20;

    StepBatch();

    void add(const ObjectStep& step);
    void add(const ValueStep& step);
    void add(const EmptyArrayStep& step);
    std::size_t steps() const { return steps_.size(); }
    std::size_t chars() const { return chars_.size(); }
    bool hasBlocks() const { return !blocks_.empty(); }
    void clear();

    // Hands the steps to `target` in order, as the walk made them, and their blocks with
    // them: a batch is replayed once.
    void replay(StepTarget& target);

    bool last = false;
    WalkEnd end;  // of the walk, in its last batch
    // The batch saying the text was read and decodes, ahead of every step; or, in a last
    // batch that comes instead, why it could not be opened (null when there was no text to
    // walk).
    bool opened = false;
    std::exception_ptr refusal;

private:
    struct Text {
        std::uint32_t at;
        std::uint32_t length;
    };
    // ObjectStep, ValueStep or EmptyArrayStep, with views turned into places in chars_.
    struct Step {
        NodeId parent;
        std::uint32_t depth;
        bool isValue;
        bool inBlock;       // a value whose texts are blocks_[first.at]
        bool isEmptyArray;  // named by first
        ValueKind kind;     // a value's
        Text first;         // an object's caption, a value's name
        Text second;        // an object's path, a value's text
        Text written;       // a value's text as written, where it differs from its text
    };

    Text keep(std::u16string_view text);
    std::u16string_view view(Text text) const { return {chars_.data() + text.at, text.length}; }

    std::vector<Step> steps_;
    UnitBuffer chars_;  // names and values are mostly a few units: copied without a call
    std::vector<ValueBlock> blocks_;
};

// Batches the UI thread has applied, kept for the worker to fill again: a fresh batch
// would cost new memory and its page faults every few milliseconds.
class BatchPool {
public:
    std::unique_ptr<StepBatch> take();
    void giveBack(std::unique_ptr<StepBatch> batch);

private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<std::unique_ptr<StepBatch>> spare_;
};

}  // namespace tarvo
