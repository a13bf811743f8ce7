/*
 * Checks that UnitBuffer holds UTF-16 units as a std::u16string would. Single units and runs
 * appended over many growths keep their order, and clear empties the buffer. Copies do not share
 * storage, and the source of a move, by construction or by assignment, is left empty.
 */
#include "platform/text/unit_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tarvo {
namespace {

TEST(UnitBuffer, GrowsKeepingWhatItHolds) {
    UnitBuffer buffer;
    std::u16string expected;
    for (int i = 0; i < 5000; ++i) {
        const char16_t unit = static_cast<char16_t>(u'a' + i % 26);
        if (i % 3 == 0) {
            buffer += unit;
            expected += unit;
        } else {
            // Run lengths go from 0 to 39, so empty appends are mixed in; for example, i of 40
            // appends nothing.
            const std::u16string run(static_cast<std::size_t>(i % 40), unit);
            buffer.append(run.data(), run.size());
            expected += run;
        }
    }
    EXPECT_EQ(buffer.view(), expected);
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
    buffer.append(u"xy", 2);
    EXPECT_EQ(buffer.view(), u"xy");
}

TEST(UnitBuffer, CopiesAreIndependentAndMovesLeaveEmpty) {
    UnitBuffer original;
    original = u"\U0001F600 text";
    UnitBuffer copy(original);
    copy += u'!';
    EXPECT_EQ(original.view(), u"\U0001F600 text");
    EXPECT_EQ(copy.view(), u"\U0001F600 text!");
    UnitBuffer assigned;
    assigned = copy;
    EXPECT_EQ(assigned.view(), copy.view());
    UnitBuffer moved(std::move(copy));
    EXPECT_EQ(moved.view(), u"\U0001F600 text!");
    EXPECT_TRUE(copy.empty());
    assigned = std::move(moved);
    EXPECT_EQ(assigned.view(), u"\U0001F600 text!");
    EXPECT_TRUE(moved.empty());
    // A buffer that has been moved from takes new units just as a fresh one does.
    moved += u'z';
    EXPECT_EQ(moved.view(), u"z");
}

}  // namespace
}  // namespace tarvo
