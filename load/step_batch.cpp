/*
 * Collects a walk's steps in a flat list. Their texts sit in one character buffer as offset and
 * length pairs, and long values are kept whole in blocks_. replay() hands the steps to a
 * StepTarget in order. BatchPool recycles batches so that their reserved memory is reused.
 */
#include "load/step_batch.h"

namespace tarvo {

StepBatch::StepBatch() {
    steps_.reserve(kMaxSteps);
    chars_.room(kMaxChars / 8);
}

StepBatch::Text StepBatch::keep(std::u16string_view text) {
    // An offset rather than a view, so the text still resolves after chars_ grows and moves.
    const Text kept{static_cast<std::uint32_t>(chars_.size()),
                    static_cast<std::uint32_t>(text.size())};
    chars_.append(text);
    return kept;
}

void StepBatch::add(const ObjectStep& step) {
    const Text caption = keep(step.caption);
    // An object's caption is mostly its path, the same text: kept once, it crosses to the
    // UI thread once.
    const bool same =
        step.path.data() == step.caption.data() && step.path.size() == step.caption.size();
    const Text path = same ? caption : keep(step.path);
    steps_.push_back(
        {step.parent, step.depth, false, false, false, ValueKind::Null, caption, path, {}});
}

void StepBatch::add(const ValueStep& step) {
    // A value of kMinText characters or more goes whole into blocks_. The step's first field holds
    // the block's index, with length 0.
    if (step.text.size() >= ValueBlock::kMinText) {
        blocks_.emplace_back(step.name, step.text);
        const Text block{static_cast<std::uint32_t>(blocks_.size() - 1), 0};
        steps_.push_back({step.parent, step.depth, true, true, false, step.kind, block, {}, {}});
        return;
    }
    const Text name = keep(step.name);
    const Text text = keep(step.text);
    // Most integers are written as they are shown: only what differs crosses.
    const Text written =
        keepsWrittenText(step.kind) && step.written != step.text ? keep(step.written) : Text{};
    steps_.push_back({step.parent, step.depth, true, false, false, step.kind, name, text, written});
}

void StepBatch::add(const EmptyArrayStep& step) {
    steps_.push_back(
        {step.parent, 0, false, false, true, ValueKind::Null, keep(step.name), {}, {}});
}

void StepBatch::clear() {
    steps_.clear();
    chars_.clear();
    blocks_.clear();
    last = false;
    end = {};
    opened = false;
    refusal = nullptr;
}

void StepBatch::replay(StepTarget& target) {
    for (const Step& step : steps_) {
        if (step.isEmptyArray) {
            target.emptyArray(step.parent, view(step.first));
        } else if (step.inBlock) {
            // The block is moved to the target, so a filled batch is replayed once before clear().
            target.valueNode(step.parent, std::move(blocks_[step.first.at]), step.kind);
        } else if (step.isValue) {
            target.valueNode({step.parent, step.depth, view(step.first), view(step.second),
                              step.kind, view(step.written)});
        } else {
            target.objectNode({step.parent, step.depth, view(step.first), view(step.second)});
        }
    }
}

std::unique_ptr<StepBatch> BatchPool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            std::unique_ptr<StepBatch> batch = std::move(spare_.back());
            spare_.pop_back();
            return batch;
        }
    }
    return std::make_unique<StepBatch>();
}

void BatchPool::giveBack(std::unique_ptr<StepBatch> batch) {
    // A batch that carried one huge value keeps its memory to itself.
    if (batch->chars() > 2 * StepBatch::kMaxChars) {
        return;
    }
    batch->clear();
    std::lock_guard lock(mutex_);
    // At most kKept batches are kept; any beyond that are freed.
    if (spare_.size() < kKept) {
        spare_.push_back(std::move(batch));
    }
}

}  // namespace tarvo
