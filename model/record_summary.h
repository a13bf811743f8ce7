#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "convert/node_texts.h"
#include "model/value_tally.h"

namespace tarvo {

// What the summary of records tells of one member path.
struct MemberSummary {
    std::u8string path;
    std::uint64_t present = 0;  // records that have it
    // Each kind with how many of the member's values, objects and arrays had it: most common
    // first, among equals the first met first.
    std::vector<std::pair<MemberKind, std::uint64_t>> kinds;
    std::uint64_t nulls = 0;
    // The least and greatest number by value, as their texts show them; empty when the member
    // held no number but NaN.
    std::u8string minNumber;
    std::u8string maxNumber;
    // Their values, for ordering members by them.
    double minValue = 0;
    double maxValue = 0;
    // The shortest and longest string, in characters, when the member held a string.
    bool hasStrings = false;
    std::uint64_t shortestString = 0;
    std::uint64_t longestString = 0;
    // Of its strings, numbers and booleans (not nulls): how many distinct, and the most common.
    std::uint64_t distinct = 0;
    bool distinctEstimated = false;
    std::vector<ValueTally::Count> top;
};

// The summary of a run of records (the elements of one array, or the lines of a JSON Lines
// text), one row per member path found in them, in the order first met. A member's path is
// relative to its record: "id", "user.name", "tags[]" for the elements of the array "tags".
// Values come as their value texts (value_text.h), in UTF-8: numbers compare by the value
// their text shows, and values are told apart by kind and text. Each row's memory is bounded
// (ValueTally); the work per value is a hash, a table probe and a few counts.
class RecordSummary {
public:
    static constexpr std::size_t kTopValues = 5;
    // The most member paths, and bytes of them, a summary takes: records whose members are
    // all different, or nested without end, would otherwise take memory without bound.
    static constexpr std::size_t kMaxMembers = 100'000;
    static constexpr std::size_t kMaxPathBytes = std::size_t{64} << 20;

    // Starts the next record: the members met until the next call belong to it.
    void startRecord() {
        ++records_;
        lastRow_ = kNoRow;
    }
    // The row of the member at `path` in the current record, added when first met; the
    // member is counted present in the record once, however often it is met. Raises
    // Exception beyond kMaxMembers or kMaxPathBytes.
    std::size_t member(std::u8string_view path);
    // One value of the member `row`, its text as value_text.h makes it.
    void addValue(std::size_t row, ValueKind kind, std::u8string_view text);
    // One object or array (`kind`) of the member `row`.
    void addContainer(std::size_t row, MemberKind kind);

    std::uint64_t records() const { return records_; }
    std::size_t members() const { return members_.size(); }
    const std::u8string& path(std::size_t row) const { return members_[row].path; }
    MemberSummary summary(std::size_t row) const;

private:
    static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

    // A number as its text shows it: integers compare exactly, the rest as doubles.
    struct ShownNumber {
        double value = 0;
        std::int64_t integer = 0;
        bool isInteger = false;
    };
    static bool less(const ShownNumber& a, const ShownNumber& b);

    struct Member {
        std::u8string path;
        std::uint64_t present = 0;
        std::uint64_t lastRecord = 0;  // the record it was last counted present in
        std::array<std::uint64_t, kMemberKindCount> kindCounts{};
        std::array<MemberKind, kMemberKindCount> kindsInOrder{};
        std::uint8_t kindsMet = 0;
        bool hasNumber = false;
        ShownNumber min;
        ShownNumber max;
        std::u8string minText;
        std::u8string maxText;
        bool hasString = false;
        std::uint64_t shortest = 0;
        std::uint64_t longest = 0;
        ValueTally values;
        // The row met after this one the last time: records tend to list their members in
        // the same order, so this spares most lookups.
        std::size_t nextRow = kNoRow;
    };
    std::size_t findRow(std::u8string_view path);
    static void count(Member& member, MemberKind kind);
    static void addNumber(Member& member, ValueKind kind, std::u8string_view text);

    std::uint64_t records_ = 0;
    std::size_t lastRow_ = kNoRow;   // the row met last in this record
    std::size_t firstRow_ = kNoRow;  // the row met first in the last record
    std::size_t pathBytes_ = 0;
    // A deque, so that rows_ can look at the paths where they stay.
    std::deque<Member> members_;
    std::unordered_map<std::u8string_view, std::size_t> rows_;
};

}  // namespace tarvo
