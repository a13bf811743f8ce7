#pragma once

#include <QtGlobal>
#include <vector>

#include "ui/memo.h"

namespace tarvo {

// Character offsets in a TMemoLines' lines joined by "\n", found without joining them.
// The start of every kStride-th line is kept, counted as far as an offset is asked for,
// and the starts in between are added up from line lengths: a listing of millions of lines
// takes a few kilobytes, and an offset costs at most kStride line lengths once the starts
// before it are known.
class MemoOffsets {
public:
    explicit MemoOffsets(const TMemoLines& lines) : lines_(lines) {}

    // Lines from `line` on changed: inserted there, or all of them replaced.
    void forgetFrom(int line);
    // The offset of `line`'s first character; Count() gives one past the text's end.
    qint64 lineStart(int line);
    // The line that holds `offset`, the break after a line counted with it.
    int lineAt(qint64 offset);
    qint64 characterCount();
    // The place of `offset`, clamped to the text.
    MemoPos posAt(qint64 offset);
    qint64 offsetOf(MemoPos pos) { return lineStart(pos.line) + pos.column; }

private:
    static constexpr int kStride = 256;
    void countOneMoreStride();

    const TMemoLines& lines_;
    std::vector<qint64> strideStarts_{0};  // of lines 0, kStride, 2 * kStride...
};

}  // namespace tarvo
