#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/record_summary.h"

namespace tarvo {

// The texts of the summary of records, one per column of a member's row, as tarvo-dump
// prints them and the window's summary shows them.
enum class SummaryColumn : std::uint8_t { Path, Present, Kinds, Nulls, Min, Max, Distinct, Top };
inline constexpr std::size_t kSummaryColumns = 8;

// The column's name in the header: "path", "present"…
std::u8string_view summaryColumnName(SummaryColumn column);

// Appends the column's text of `member` to `out`: `present` and `nulls` as counts, `kinds`
// as "kind:count" joined by ",", `min` and `max` as the least and greatest number (else the
// shortest and longest string's length in characters, else nothing), `distinct` led by "~"
// when estimated, `top` as "value:count" joined by ",", a value cut to what is kept ending
// in "…". In `path` and `top` a backslash, tab, line feed and carriage return are written
// "\\", "\t", "\n" and "\r", and in `top` a comma "\,", so a row stays one line whose lists
// split at the other commas.
void appendSummaryCell(std::u8string& out, const MemberSummary& member, SummaryColumn column);

// How many of `records` have the member, with the share: "9,990 (99.9%)". The share is
// rounded down, so that only a member every record has shows 100%.
std::u8string presentShareText(std::uint64_t present, std::uint64_t records);

// The name a member path ends with, as the find's names hold it: "name" of "user.name",
// "tags" of "tags[]"; empty for the record itself.
std::u8string_view memberName(std::u8string_view path);

}  // namespace tarvo
