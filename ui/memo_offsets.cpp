/*
 * Maps between character offsets in the joined text and line/column positions by keeping one start
 * offset per kStride lines in strideStarts_. The list grows lazily through countOneMoreStride as
 * lineStart and lineAt reach further, and forgetFrom cuts it back after edits. Every line counts
 * as its length plus one for the "\n" after it.
 */
#include "ui/memo_offsets.h"

#include <algorithm>

namespace tarvo {

void MemoOffsets::forgetFrom(int line) {
    const auto keep = static_cast<std::size_t>(std::max(0, line) / kStride + 1);
    strideStarts_.resize(std::min(strideStarts_.size(), keep));
}

void MemoOffsets::countOneMoreStride() {
    const int from = static_cast<int>(strideStarts_.size() - 1) * kStride;
    qint64 start = strideStarts_.back();
    for (int line = from; line < from + kStride; ++line) {
        start += lines_.Length(line) + 1;
    }
    strideStarts_.push_back(start);
}

qint64 MemoOffsets::lineStart(int line) {
    const auto stride = static_cast<std::size_t>(line / kStride);
    while (strideStarts_.size() <= stride) {
        countOneMoreStride();
    }
    qint64 start = strideStarts_[stride];
    for (int before = line / kStride * kStride; before < line; ++before) {
        start += lines_.Length(before) + 1;
    }
    return start;
}

qint64 MemoOffsets::characterCount() {
    const int count = lines_.Count();
    // lineStart(Count) counts a break after the last line, which has none; for lines "ab" and "c"
    // that gives 5, and 5 - 1 = 4 = "ab\nc".
    return count == 0 ? 0 : lineStart(count) - 1;
}

int MemoOffsets::lineAt(qint64 offset) {
    const int count = lines_.Count();
    // Counts a stride only while the lines it sums all exist, that is, while its end lies at or
    // before Count().
    while (strideStarts_.back() <= offset &&
           static_cast<qint64>(strideStarts_.size()) * kStride <= count) {
        countOneMoreStride();
    }
    // This is the last kept start at or before `offset`; an offset before 0 gives -1, which is
    // raised to 0 below.
    const auto stride = std::upper_bound(strideStarts_.begin(), strideStarts_.end(), offset) -
                        strideStarts_.begin() - 1;
    int line = static_cast<int>(std::max<std::ptrdiff_t>(0, stride)) * kStride;
    qint64 next = strideStarts_[static_cast<std::size_t>(line / kStride)];
    // `next` becomes the start of the following line, so a break stays with the line before it,
    // and the walk stops at the last line for offsets past the end.
    while (line + 1 < count && (next += lines_.Length(line) + 1) <= offset) {
        ++line;
    }
    return line;
}

MemoPos MemoOffsets::posAt(qint64 offset) {
    if (lines_.Count() == 0) {
        return {};
    }
    const int line = lineAt(offset);
    // An offset before the text gives column 0; one past its end gives the last line's length.
    const qint64 column = std::clamp<qint64>(offset - lineStart(line), 0, lines_.Length(line));
    return {line, static_cast<int>(column)};
}

}  // namespace tarvo
