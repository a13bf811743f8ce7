#include "platform/text/utf8_skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "platform/text/text_decoder.h"

namespace tarvo {
namespace {

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// What the decoder, one character at a time, says of `bytes` as the start of a text: the
// number of bytes it holds back as a character cut short, or -1 when they do not decode.
int heldOrInvalid(std::string_view bytes) {
    TextDecoder decoder = TextDecoder::utf8From(0);
    std::u16string text;
    try {
        decoder.decode(bytes, text);
    } catch (const EEncodingError&) {
        return -1;
    }
    return static_cast<int>(decoder.heldBytes());
}

// Checks skipValidUtf8 over `bytes` against the decoder: what it passes over is whole,
// valid characters, and it passes over all of a valid text but a character cut short.
::testing::AssertionResult agreesWithDecoder(std::string_view bytes) {
    const unsigned char* const begin = bytesOf(bytes);
    const auto skipped =
        static_cast<std::size_t>(skipValidUtf8(begin, begin + bytes.size()) - begin);
    if (skipped != 0 &&
        (heldOrInvalid(bytes.substr(0, skipped)) != 0 || bytes.size() - skipped > 3)) {
        return ::testing::AssertionFailure() << "passed over " << skipped << " bytes";
    }
    const int held = heldOrInvalid(bytes);
    if (held >= 0 && utf8SkipAvailable() && bytes.size() >= kUtf8SkipMinimum &&
        skipped != bytes.size() - static_cast<std::size_t>(held)) {
        return ::testing::AssertionFailure()
               << "passed over " << skipped << " valid bytes of " << bytes.size();
    }
    return ::testing::AssertionSuccess();
}

// Every byte pair, and every lead of three or four bytes followed by bytes on either side of
// the edges that decide whether a character goes on; each at the edges of the 16- and 32-byte
// stretches the vector unit looks at.
TEST(SkipValidUtf8, AgreesWithTheDecoderOnEverySequenceAtStretchEdges) {
    const std::vector<std::size_t> positions = {0, 15, 16, 31, 32, 62};
    // Bytes on either side of each edge the lookups tell apart, in order.
    const std::vector<int> laterBytes = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                         0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF};
    std::string bytes(80, 'a');
    const auto place = [&](std::size_t at, std::initializer_list<int> sequence) {
        std::string text = bytes;
        std::size_t i = at;
        for (const int b : sequence) {
            text[i++] = static_cast<char>(b);
        }
        return text;
    };
    for (const std::size_t at : positions) {
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                ASSERT_TRUE(agreesWithDecoder(place(at, {first, second})))
                    << at << ": " << first << " " << second;
                if (first < 0xE0 ||
                    !std::binary_search(laterBytes.begin(), laterBytes.end(), second)) {
                    continue;
                }
                for (const int third : laterBytes) {
                    ASSERT_TRUE(agreesWithDecoder(place(at, {first, second, third})))
                        << at << ": " << first << " " << second << " " << third;
                    if (first >= 0xF0 && (second == 0x80 || second == 0x90 || second == 0xBF)) {
                        for (const int fourth : laterBytes) {
                            ASSERT_TRUE(
                                agreesWithDecoder(place(at, {first, second, third, fourth})))
                                << at << ": " << first << " " << second << " " << third << " "
                                << fourth;
                        }
                    }
                }
            }
        }
    }
}

// Texts that stop inside a character, or just after one, at every place of a stretch.
TEST(SkipValidUtf8, LeavesACharacterCutShortAtTheEnd) {
    const std::vector<std::string> characters = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (std::size_t size = kUtf8SkipMinimum; size < kUtf8SkipMinimum + 40; ++size) {
        for (const std::string& character : characters) {
            for (std::size_t cut = 1; cut <= character.size(); ++cut) {
                const std::string text = std::string(size - cut, 'a') + character.substr(0, cut);
                EXPECT_TRUE(agreesWithDecoder(text)) << size << ", cut " << cut;
                // An error before the cut character is not passed over.
                std::string broken = text;
                broken[size / 2] = '\x80';
                EXPECT_TRUE(agreesWithDecoder(broken)) << size << ", cut " << cut;
            }
        }
    }
}

TEST(SkipValidUtf8, RandomTextsAgreeWithTheDecoder) {
    const std::vector<std::string> pieces = {"a",
                                             "\n\t\t",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "\xED\x9F\xBF",
                                             "\xEF\xBF\xBF",
                                             "\xF4\x8F\xBF\xBF",
                                             "\x80",
                                             "\xC3",
                                             "\xE2\x82",
                                             "\xED\xA0\x80",
                                             "\xF4\x90\x80\x80",
                                             "\xC1\xBF",
                                             "\xF5\x80",
                                             "\xE0\x9F\xBF"};
    std::mt19937 random(20261215);
    int skippedAll = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t size = 1 + random() % 300;
        while (text.size() < size) {
            // Mostly characters that decode, so that many texts are valid all through.
            text += pieces[random() % 50 == 0 ? random() % pieces.size() : random() % 7];
        }
        EXPECT_TRUE(agreesWithDecoder(text)) << "round " << round;
        const unsigned char* const begin = bytesOf(text);
        skippedAll += skipValidUtf8(begin, begin + text.size()) == begin + text.size() ? 1 : 0;
    }
    if (utf8SkipAvailable()) {
        EXPECT_GT(skippedAll, 5000);
    }
}

}  // namespace
}  // namespace tarvo
