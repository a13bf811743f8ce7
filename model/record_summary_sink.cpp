/*
 * Turns a walk's object and value steps into rows of a RecordSummary, one row per member path of
 * the records under arrayPath_. Each step first asks inRecord whether it lies below the object
 * that opened the current record. If so, its member path is built from the parent's slot in open_.
 * Otherwise findRecord parses its full path for a record index, and enterRecord starts a record
 * whenever that index changes.
 */
#include "model/record_summary_sink.h"

#include <type_traits>

#include "platform/text/utf8.h"

namespace tarvo {
namespace {

template <typename Unit>
bool isDigit(Unit c) {
    return c >= u'0' && c <= u'9';
}

// The start of the run of indices "[n]…" that ends `path`, and how many of the last of them
// are "[0]".
template <typename Unit>
struct IndexRun {
    std::size_t start;
    std::size_t count = 0;
    std::size_t trailingZeros = 0;
};

// Scans back from the end over "[digits]" groups and stops at the first that is not one.
// "tags[3][0]" gives start 4, count 2 and trailingZeros 1, while "tags[x]" or "[]" gives count 0
// with start at the end.
template <typename Unit>
IndexRun<Unit> indexRunAtEnd(std::basic_string_view<Unit> path) {
    IndexRun<Unit> run{path.size()};
    bool zeros = true;
    while (run.start > 0 && path[run.start - 1] == u']') {
        std::size_t open = run.start - 1;
        while (open > 0 && isDigit(path[open - 1])) {
            --open;
        }
        if (open == 0 || open == run.start - 1 || path[open - 1] != u'[') {
            break;
        }
        // Once a group other than a lone "0" is met, zeros stays false, so only the unbroken "[0]"
        // groups at the end count: "a[0][5][0]" gives trailingZeros 1.
        zeros = zeros && run.start - open == 2 && path[open] == u'0';
        run.trailingZeros += zeros ? 1 : 0;
        ++run.count;
        run.start = open - 1;
    }
    return run;
}

}  // namespace

template <typename Unit>
std::u8string_view RecordSummarySink<Unit>::utf8(std::basic_string_view<Unit> text,
                                                 std::string& room) {
    if constexpr (std::is_same_v<Unit, char8_t>) {
        return text;
    } else {
        room.clear();
        appendUtf8(room, text);
        return {reinterpret_cast<const char8_t*>(room.data()), room.size()};
    }
}

template <typename Unit>
typename RecordSummarySink<Unit>::OpenObject& RecordSummarySink<Unit>::openAt(std::uint32_t depth) {
    if (open_.size() <= depth) {
        open_.resize(depth + 1);
    }
    return open_[depth];
}

// With arrayPath_ "features", "features[12].geometry" gives index 12 and rest "geometry", and
// "features[0][1]" gives rest "[1]". "features.x" and "features[]" give false.
template <typename Unit>
bool RecordSummarySink<Unit>::findRecord(std::basic_string_view<Unit> path,
                                         RecordPlace& place) const {
    const std::size_t open = arrayPath_.size();
    if (path.size() < open + 3 || path.substr(0, open) != arrayPath_ || path[open] != u'[') {
        return false;
    }
    std::size_t end = open + 1;
    std::uint64_t index = 0;
    while (end < path.size() && isDigit(path[end])) {
        index = index * 10 + static_cast<std::uint64_t>(path[end] - u'0');
        ++end;
    }
    if (end == open + 1 || end == path.size() || path[end] != u']') {
        return false;
    }
    place.index = index;
    place.rest = path.substr(end + 1);
    if (!place.rest.empty() && place.rest.front() == u'.') {
        place.rest.remove_prefix(1);
    }
    return true;
}

template <typename Unit>
void RecordSummarySink<Unit>::enterRecord(std::uint64_t index) {
    // Consecutive steps of one record share its index, so startRecord runs once, at the record's
    // first step; anyRecord_ is needed because record_ starts at 0.
    if (!anyRecord_ || index != record_) {
        summary_.startRecord();
        record_ = index;
        anyRecord_ = true;
    }
}

template <typename Unit>
std::size_t RecordSummarySink<Unit>::placeMember(std::size_t parentRow,
                                                 std::basic_string_view<Unit> rest) {
    const IndexRun<Unit> run = indexRunAtEnd(rest);
    const std::u8string_view base = utf8(rest.substr(0, run.start), nameRoom_);
    if (run.count == 0 && parentRow == kNoRow) {
        return summary_.member(base);
    }
    // Copied before any row is added, which may move the rows' paths.
    if (parentRow == kNoRow) {
        memberPath_.clear();
    } else {
        memberPath_.assign(summary_.path(parentRow));
        memberPath_ += u8'.';
    }
    memberPath_ += base;
    // Each index level appends "[]". Only the trailing "[0]" levels add the Array kind to the
    // member they enter, so an array gets it once, at its first element: "tags[3][0]" marks
    // "tags[]" only, and "tags[0][0]" marks "tags" and "tags[]".
    for (std::size_t level = 0; level < run.count; ++level) {
        if (level >= run.count - run.trailingZeros) {
            summary_.addContainer(summary_.member(memberPath_), MemberKind::Array);
        }
        memberPath_ += u8"[]";
    }
    return summary_.member(memberPath_);
}

template <typename Unit>
void RecordSummarySink<Unit>::objectNode(const BasicObjectStep<Unit>& step) {
    if (inRecord(step.depth)) {
        const OpenObject& parent = open_[step.depth - 1];
        const std::basic_string_view<Unit> rest =
            parent.pathSize == 0 ? step.path : step.path.substr(parent.pathSize + 1);
        const std::size_t row = placeMember(parent.row, rest);
        summary_.addContainer(row, MemberKind::Object);
        OpenObject& object = openAt(step.depth);
        object.pathSize = step.path.size();
        object.row = row;
        object.isRoot = false;
        return;
    }
    recordDepth_ = kNoRecord;
    OpenObject& object = openAt(step.depth);
    object.pathSize = step.path.size();
    object.row = kNoRow;
    object.isRoot = step.parent == kNoParent;
    outsidePath_.assign(step.path);
    RecordPlace place;
    if (!findRecord(step.path, place)) {
        return;
    }
    enterRecord(place.index);
    recordDepth_ = step.depth;
    // An object whose path runs past the record's index, such as "features[0][2]", gets its own
    // member row; the record's own object, with an empty rest, keeps kNoRow.
    if (!place.rest.empty()) {
        object.row = placeMember(kNoRow, place.rest);
        summary_.addContainer(object.row, MemberKind::Object);
    }
}

template <typename Unit>
void RecordSummarySink<Unit>::valueNode(const BasicValueStep<Unit>& step) {
    std::size_t row = 0;
    if (inRecord(step.depth)) {
        const OpenObject& parent = open_[step.depth - 1];
        // Under a root object a value's name holds its whole path, so the root's path and the "."
        // are cut off; under any other object the name is already relative.
        const std::basic_string_view<Unit> rest = !parent.isRoot || parent.pathSize == 0
                                                      ? step.name
                                                      : step.name.substr(parent.pathSize + 1);
        row = placeMember(parent.row, rest);
    } else {
        recordDepth_ = kNoRecord;
        std::basic_string_view<Unit> path = step.name;
        // outsidePath_ begins with the path of every open ancestor, so its first pathSize units, a
        // "." and the name rebuild the value's full path.
        if (step.depth > 0 && !open_[step.depth - 1].isRoot) {
            fullPath_.assign(outsidePath_, 0, open_[step.depth - 1].pathSize);
            fullPath_ += static_cast<Unit>('.');
            fullPath_ += step.name;
            path = fullPath_;
        }
        RecordPlace place;
        if (!findRecord(path, place)) {
            return;
        }
        enterRecord(place.index);
        row = placeMember(kNoRow, place.rest);
    }
    summary_.addValue(row, step.kind, utf8(step.text, textRoom_));
}

template class RecordSummarySink<char16_t>;
template class RecordSummarySink<char8_t>;

}  // namespace tarvo
