/*
 * Tests reading the whole lines appended to a file from a byte offset. Each case writes its bytes
 * to a temporary file named after the process, reads back UTF-16 text with the count of bytes
 * taken, and checks both values. It also checks that a file that is gone throws on opening and is
 * reported absent, while an existing file reports its size.
 */
#include "platform/text/appended_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/exception.h"

namespace tarvo {
namespace {

class AppendedLinesTest : public ::testing::Test {
protected:
    // Removing the file after each test lets the next test start with no file present, which
    // AFileGoneCannotBeOpened relies on.
    ~AppendedLinesTest() override { std::filesystem::remove(path_); }
    void write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    const std::string path_ = (std::filesystem::path(::testing::TempDir()) /
                               ("appended_" + std::to_string(::getpid()) + ".jsonl"))
                                  .string();
};

// Only whole lines are taken, from the offset on; a line that does not decode reads as a
// lone U+FFFD, the others as they are.
TEST_F(AppendedLinesTest, WholeLinesAfterTheOffset) {
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t offset;
        std::u16string text;
        std::uint64_t taken;
    } cases[] = {
        {"whole lines", "1\n2\n", 0, u"1\n2\n", 4},
        {"a last line without its LF waits", "1\n{\"a\"", 0, u"1\n", 2},
        {"from the offset", "1\n2\n3\n", 2, u"2\n3\n", 4},
        {"nothing new", "1\n", 2, u"", 0},
        {"no whole line yet", "1\n{", 2, u"", 0},
        {"CR LF", "1\r\n2\r\n", 0, u"1\r\n2\r\n", 6},
        {"a line that does not decode", "\"\xC3\xA9\"\n\"\xFF\"\n3\n", 0,
         u"\"\u00E9\"\n\uFFFD\n3\n", 11},
    };
    // The bytes taken are counted in the file from the offset on, not in UTF-16 units: the
    // undecodable case takes 5 + 4 + 2 = 11.
    for (const auto& c : cases) {
        write(c.bytes);
        const AppendedLines appended = readAppendedLines(path_, c.offset);
        EXPECT_EQ(appended.text, c.text) << c.name;
        EXPECT_EQ(appended.bytes, c.taken) << c.name;
    }
}

TEST_F(AppendedLinesTest, AFileGoneCannotBeOpened) {
    EXPECT_THROW(readAppendedLines(path_, 0), EFOpenError);
    EXPECT_FALSE(fileIdentity(path_).exists);
    write("1\n");
    const FileIdentity identity = fileIdentity(path_);
    EXPECT_TRUE(identity.exists);
    EXPECT_EQ(identity.size, 2u);
}

}  // namespace
}  // namespace tarvo
