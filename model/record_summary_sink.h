#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "convert/tree_sink.h"
#include "model/record_summary.h"

namespace tarvo {

// Finds the records among a walk's steps and hands their members to a RecordSummary. The
// records are the elements of the array at `arrayPath`, the reader's path of the array
// ("features", "data.items"), named "features[0]", "features[1]"…; with an empty path, those
// of a root array or the lines of a JSON Lines text, which are named as its elements ("[0]").
//
// A member's path is its path less its record's and the "." after it, with each index of an
// array's element written "[]": "user.name", "tags[]". The walk has no step for an array, so
// an array is counted where its first element is: an empty array is not seen at all. As the
// reader's paths show names as they are, a member whose own name ends in "[digits]" is taken
// for an array's element.
//
// The same sink would serve a summary over a stored tree, by replaying its nodes as steps.
template <typename Unit>
class RecordSummarySink final : public BasicTreeSink<Unit> {
public:
    RecordSummarySink(RecordSummary& summary, std::basic_string_view<Unit> arrayPath)
        : summary_(summary), arrayPath_(arrayPath) {}

    void objectNode(const BasicObjectStep<Unit>& step) override;
    void valueNode(const BasicValueStep<Unit>& step) override;
    void finish() override {}

private:
    static constexpr std::size_t kNoRecord = std::numeric_limits<std::size_t>::max();

    static constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

    // An object the walk is inside, by depth: its path's length, and inside a record its
    // member's row, which holds its member path. The path of each open object is the start
    // of the next one's, so outsidePath_ holds them all and deep nesting costs no copy of the
    // paths per level.
    struct OpenObject {
        std::size_t pathSize = 0;
        std::size_t row = kNoRow;  // the record itself, or outside the records
        bool isRoot = false;
    };
    struct RecordPlace {
        std::uint64_t index;
        std::basic_string_view<Unit> rest;  // the path after the record's own
    };

    // The slot of the object at `depth`; the slots stay, so their room is reused.
    OpenObject& openAt(std::uint32_t depth);
    bool inRecord(std::uint32_t depth) const {
        return recordDepth_ != kNoRecord && depth > recordDepth_;
    }
    // Where a path outside the current record's objects lies: in which record, if any.
    bool findRecord(std::basic_string_view<Unit> path, RecordPlace& place) const;
    void enterRecord(std::uint64_t index);
    // The row of the member at `rest` below the member `parentRow` of the current record
    // (kNoRow: the record itself), with
    // the arrays its indices enter counted at their first element.
    std::size_t placeMember(std::size_t parentRow, std::basic_string_view<Unit> rest);
    std::u8string_view utf8(std::basic_string_view<Unit> text, std::string& room);

    RecordSummary& summary_;
    std::basic_string<Unit> arrayPath_;
    std::vector<OpenObject> open_;
    std::size_t recordDepth_ = kNoRecord;  // the depth below which the record's steps lie
    std::uint64_t record_ = 0;
    bool anyRecord_ = false;
    std::basic_string<Unit> outsidePath_;  // of the last object met outside a record
    std::basic_string<Unit> fullPath_;
    std::u8string memberPath_;
    std::string nameRoom_;
    std::string textRoom_;
};

extern template class RecordSummarySink<char16_t>;
extern template class RecordSummarySink<char8_t>;

}  // namespace tarvo
