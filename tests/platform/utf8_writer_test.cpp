/*
 * Checks Utf8Writer, which encodes UTF-16 text, copies UTF-8 bytes and repeats single characters
 * into a buffer of a chosen capacity, handing the bytes to a drain callback. The tests compare
 * what the callback got with appendUtf8 or with the input bytes, over many capacities so that
 * buffer ends fall at every offset of each character. They also check that no single drain exceeds
 * the capacity. reserve hands out a stretch of a set size, which is filled through calls and then
 * given to close.
 */
#include "platform/text/utf8_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// Texts that put pairs, lone halves and two- and three-byte characters across every place
// a small buffer can end, in short texts and long ones.
std::vector<std::u16string> mixedTexts() {
    const std::u16string pair = u"\U0001F600";
    const std::u16string high(1, char16_t{0xD83D});
    const std::u16string low(1, char16_t{0xDE00});
    std::vector<std::u16string> texts;
    // Zero to seven leading ASCII units shift everything after them by one place per text, so each
    // pair, half and multi-byte character meets each offset.
    for (std::size_t lead = 0; lead < 8; ++lead) {
        const std::u16string ascii(lead, u'a');
        texts.push_back(ascii + pair + pair + u"\u20AC" + pair);
        // These are a lone high half before 'b', a lone low half after it, and a high half at the
        // very end, which the writer must encode as appendUtf8 does.
        texts.push_back(ascii + high + u"b" + low + pair + high);
        texts.push_back(low + ascii + u"\u00E9" + pair + std::u16string(20, u'x') + pair);
        // Characters whose low byte alone would pass for ASCII.
        texts.push_back(ascii + u"\u0418\u4E00\u0100" + std::u16string(8 - lead, u'z'));
    }
    return texts;
}

TEST(Utf8Writer, SameBytesAsAppendUtf8WhereverTheBufferEnds) {
    const std::vector<std::u16string> texts = mixedTexts();
    std::string expected;
    for (const std::u16string& text : texts) {
        appendUtf8(expected, text);
        expected += "\n  ";
    }
    // Each capacity from kMinCapacity to 39 moves where the buffer ends fall against the
    // characters of the texts.
    for (std::size_t capacity = Utf8Writer::kMinCapacity; capacity < 40; ++capacity) {
        std::string out;
        std::size_t largest = 0;
        Utf8Writer writer(
            [&](std::string_view bytes) {
                out += bytes;
                largest = std::max(largest, bytes.size());
            },
            capacity);
        for (const std::u16string& text : texts) {
            writer.write(text);
            writer.write('\n');
            writer.write(' ', 2);
        }
        writer.flush();
        EXPECT_EQ(out, expected) << "capacity " << capacity;
        // largest is the biggest single drain, which must stay within the capacity.
        EXPECT_LE(largest, capacity);
    }
}

TEST(Utf8Writer, LongTextDrainsInPiecesNoLargerThanTheBuffer) {
    // The 100000 two-byte characters give 200000 bytes, at least 49 drains of 4096, and they end
    // in a four-byte character.
    const std::u16string text = std::u16string(100000, u'\u00E9') + u"\U0001F600";
    std::string out;
    Utf8Writer writer(
        [&](std::string_view bytes) {
            EXPECT_LE(bytes.size(), 4096u);
            out += bytes;
        },
        4096);
    writer.write(text);
    writer.write(' ', 10000);
    writer.flush();
    // A second flush, with nothing held, must add nothing.
    writer.flush();
    std::string expected;
    appendUtf8(expected, text);
    expected += std::string(10000, ' ');
    EXPECT_EQ(out, expected);
}

// UTF-8 texts of every length up to past the buffer, mixed with UTF-16 ones, come out as
// they went in wherever the buffer ends.
TEST(Utf8Writer, CopiesUtf8TextsWhereverTheBufferEnds) {
    std::vector<std::u8string> texts;
    for (std::size_t length = 0; length < 45; ++length) {
        std::u8string text;
        for (std::size_t i = 0; i < length; ++i) {
            // Every third byte is the lead 0xC3 and the next one its continuation, so lengths of
            // 3k+1 end on a lone lead byte, which is expected to be copied as given.
            text += static_cast<char8_t>(i % 3 == 0 ? 0xC3 : i % 3 == 1 ? 0xA9 : u8'a' + i % 26);
        }
        texts.push_back(text);
    }
    std::string expected;
    for (const std::u8string& text : texts) {
        expected.append(text.begin(), text.end());
        expected += "\xE2\x82\xAC";
    }
    for (std::size_t capacity = Utf8Writer::kMinCapacity; capacity < 40; ++capacity) {
        std::string out;
        Utf8Writer writer(
            [&](std::string_view bytes) {
                EXPECT_LE(bytes.size(), capacity);
                out += bytes;
            },
            capacity);
        for (const std::u8string& text : texts) {
            writer.write(std::u8string_view(text));
            writer.write(u"\u20AC");
        }
        writer.flush();
        EXPECT_EQ(out, expected) << "capacity " << capacity;
    }
}

// Pieces of every length, through each way of copying, put into stretches come out as
// they went in; a stretch the buffer could never hold is refused without draining what
// the buffer has.
TEST(Utf8Writer, StretchesHoldTheirPiecesWhereverTheBufferEnds) {
    std::vector<std::u8string> texts;
    for (std::size_t length = 0; length < 80; ++length) {
        std::u8string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char8_t>(u8'a' + (length + i) % 26);
        }
        texts.push_back(text);
    }
    for (std::size_t capacity :
         {std::size_t{16}, std::size_t{40}, std::size_t{100}, std::size_t{1000}}) {
        std::string out;
        std::string expected;
        std::size_t drains = 0;
        Utf8Writer writer(
            [&](std::string_view bytes) {
                EXPECT_LE(bytes.size(), capacity);
                out += bytes;
                ++drains;
            },
            capacity);
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            const std::u8string_view first = texts[i];
            // first grows as second shrinks, with lengths i and 79 - i, so size is always 80.
            const std::u8string_view second = texts[texts.size() - 1 - i];
            const std::size_t size = first.size() + second.size() + 1;
            const std::size_t drainsBefore = drains;
            // Size 80 is refused at capacities 16 and 40, and drains is checked to show the
            // refusal sent nothing before the pieces go through ordinary writes.
            if (auto stretch = writer.reserve(size)) {
                (*stretch)(first);
                (*stretch)('|');
                (*stretch)(second);
                writer.close(*stretch);
            } else {
                EXPECT_GT(size, capacity);
                EXPECT_EQ(drains, drainsBefore);
                writer.write(first);
                writer.write('|');
                writer.write(second);
            }
            expected.append(first.begin(), first.end());
            expected += '|';
            expected.append(second.begin(), second.end());
        }
        writer.flush();
        EXPECT_EQ(out, expected) << "capacity " << capacity;
    }
}

}  // namespace
}  // namespace tarvo
