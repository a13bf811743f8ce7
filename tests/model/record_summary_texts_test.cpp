// The texts of the summary of records that the window adds to tarvo-dump's: the count of a
// member with its share, and the name a member path ends with, which the window finds.
#include "model/record_summary_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

std::string bytes(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

TEST(RecordSummaryTextsTest, CountsAMemberWithItsShareRoundedDown) {
    const struct {
        std::uint64_t present;
        std::uint64_t records;
        std::u8string_view text;
    } cases[] = {
        {9'990, 10'000, u8"9,990 (99.9%)"},
        {10'000, 10'000, u8"10,000 (100.0%)"},
        {1'999'999, 2'000'000, u8"1,999,999 (99.9%)"},
        {1, 3, u8"1 (33.3%)"},
        {2, 3, u8"2 (66.6%)"},
        {1, 1'000'000, u8"1 (0.0%)"},
        {123, 123, u8"123 (100.0%)"},
        {0, 0, u8"0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes(presentShareText(c.present, c.records)), bytes(c.text));
    }
}

TEST(RecordSummaryTextsTest, NamesTheMemberAPathEndsWith) {
    const struct {
        std::u8string_view path;
        std::u8string_view name;
    } cases[] = {
        {u8"id", u8"id"},
        {u8"user.name", u8"name"},
        {u8"tags[]", u8"tags"},
        {u8"friends[].id", u8"id"},
        {u8"grid[][]", u8"grid"},
        {u8"a[].b[]", u8"b"},
        {u8"", u8""},
        {u8"[]", u8""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes(memberName(c.path)), bytes(c.name));
    }
}

}  // namespace
}  // namespace tarvo
