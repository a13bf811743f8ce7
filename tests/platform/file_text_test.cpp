#include "platform/text/file_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/exception.h"
#include "platform/text/file_check.h"
#include "platform/text/stream_reader.h"
#include "platform/text/text_decoder.h"
#include "platform/text/utf8_stream_reader.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

const std::string kNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";

struct ValidCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

// Well-formed inputs and their texts.
const std::vector<ValidCase>& validCases() {
    static const std::vector<ValidCase> cases = {
        {"empty", "", u""},
        {"ascii", "{\"a\": [1, 2.5, true]}", u"{\"a\": [1, 2.5, true]}"},
        {"utf8 mark", "\xEF\xBB\xBF{}", u"{}"},
        {"utf8 mark alone", "\xEF\xBB\xBF", u""},
        {"utf16le mark", "\xFF\xFE{\0}\0"s, u"{}"},
        {"utf16le mark alone", "\xFF\xFE", u""},
        {"utf16be mark", "\xFE\xFF\0{\0}"s, u"{}"},
        {"utf16be mark alone", "\xFE\xFF", u""},
        {"utf16le pair and accents", "\xFF\xFE\x3D\xD8\x00\xDE\xE9\x00\xAC\x20"s,
         u"\U0001F600\u00e9\u20ac"},
        {"utf16be pair and accents", "\xFE\xFF\xD8\x3D\xDE\x00\x00\xE9\x20\xAC"s,
         u"\U0001F600\u00e9\u20ac"},
        {"utf16le lone surrogates kept", "\xFF\xFE\x00\xD8\x41\x00\x00\xDC"s,
         u"\xD800"
         u"A\xDC00"},
        {"utf16be lone surrogate kept", "\xFE\xFF\xDC\x00\x00\x41"s,
         u"\xDC00"
         u"A"},
        {"utf16le without mark is utf8", "a\0b\0c\0"s, u"a\0b\0c\0"s},
        {"utf16 mark then utf8 mark", "\xFF\xFE\xEF\xBB"s, u"\xBBEF"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00e9"},
        {"three-byte",
         "\xE2\x82\xAC"
         "5",
         u"\u20ac5"},
        {"four-byte", "x\xF0\x9F\x98\x80y", u"x\U0001F600y"},
        {"boundaries",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
         "\xF4\x8F\xBF\xBF",
         u"\u0080\u07ff\u0800\ud7ff\ue000\uffff\U00010000\U0010FFFF"},
        {"not a mark", "\xEF\xBB\xBE", u"\uFEFE"},
        {"mark twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         u"\uFEFF"
         u"a"},
        {"mark later", "a\xEF\xBB\xBF", u"a\uFEFF"},
        {"nul byte", "a\0b"s, u"a\0b"s},
        {"line breaks kept", "{\r\n  \"a\": 1,\r  \"b\": 2\n}\r\n",
         u"{\r\n  \"a\": 1,\r  \"b\": 2\n}\r\n"},
        {"utf16 line breaks kept", "\xFF\xFE\r\0\n\0a\0\r\0"s, u"\r\na\r"},
        {"long mixed",
         "The quick brown fox \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 jumps over the lazy dog "
         "0123456789 \xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C",
         u"The quick brown fox \u00e9\u20ac\U0001F600 jumps over the lazy dog 0123456789 "
         u"\u0416\u0438\u0437\u043d\u044c"},
    };
    return cases;
}

struct InvalidCase {
    const char* name;
    std::string bytes;
    std::uint64_t offset;  // of the first byte that does not decode: where its character starts
};

// Byte sequences that are not UTF-8 (or not whole UTF-16).
const std::vector<InvalidCase>& invalidCases() {
    static const std::vector<InvalidCase> cases = {
        {"overlong nul", "\xC0\x80", 0},
        {"overlong two-byte", "a\xC1\xBF", 1},
        {"overlong three-byte", "\xE0\x80\x80", 0},
        {"overlong three-byte high", "\xE0\x9F\xBF", 0},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
        {"encoded high surrogate", "\xED\xA0\x80", 0},
        {"encoded low surrogate", "x\xED\xBF\xBF", 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead F5", "\xF5\x80\x80\x80", 0},
        {"lead F8", "\xF8\x88\x80\x80\x80", 0},
        {"byte FF", "a\xFF", 1},
        {"byte FE without mark", "\xFE\x41", 0},
        {"byte FF without mark", "\xFF\x41", 0},
        {"stray continuation", "\x80", 0},
        {"stray continuation inside",
         "abc\xBF"
         "def",
         3},
        {"continuation missing",
         "\xC3"
         "a",
         0},
        {"three-byte cut inside",
         "\xE2\x82"
         "abc",
         0},
        {"cut at end two-byte", "abc\xC3", 3},
        {"cut at end three-byte", "\xE2\x82", 0},
        {"cut at end four-byte", "\xF0\x9F\x98", 0},
        {"cut at end after a letter", "c\xF0", 1},
        {"cut at end after a document", "[1]\xE2", 3},
        {"utf8 mark cut", "\xEF\xBB", 0},
        {"lone EF", "\xEF", 0},
        {"lone FF", "\xFF", 0},
        {"lone FE", "\xFE", 0},
        {"utf8 mark then invalid", "\xEF\xBB\xBF\x80", 3},
        {"invalid after long ascii", std::string(100, 'a') + "\xC0\xAF" + std::string(40, 'b'),
         100},
        {"utf16le odd byte",
         "\xFF\xFE"
         "a",
         2},
        {"utf16le odd byte later",
         "\xFF\xFE"
         "a\0b"s,
         4},
        {"utf16be odd byte", "\xFE\xFF\0a\0"s, 4},
    };
    return cases;
}

// A text of about `size` bytes whose characters of every UTF-8 length fall at every
// offset, with the text it decodes to.
ValidCase mixedText(std::size_t size) {
    const std::vector<std::pair<std::string, std::u16string>> pieces = {
        {"a", u"a"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\r\n", u"\r\n"},
        {"0123456789abcdef", u"0123456789abcdef"},
    };
    ValidCase result{"mixed", "", u""};
    for (std::size_t i = 0; result.bytes.size() < size; ++i) {
        const auto& piece = pieces[(i * 7 + i / 5) % pieces.size()];
        result.bytes += piece.first;
        result.text += piece.second;
    }
    return result;
}

// Runs `decode`, which is to raise the encoding error, and gives the offset it names.
template <typename Decode>
std::optional<std::uint64_t> encodingErrorOffset(Decode decode) {
    try {
        decode();
    } catch (const EEncodingError& error) {
        EXPECT_EQ(error.what(), kNoMapping);
        return error.ByteOffset();
    }
    ADD_FAILURE() << "decoded";
    return std::nullopt;
}

std::string openErrorOf(const std::string& fileName) {
    try {
        readFileText(fileName);
    } catch (const EFOpenError& error) {
        return error.what();
    }
    return "no error";
}

// Reads the whole text from `reader`. At each step it releases all of the buffer, or only
// half of it, and checks that the rest stays at the front and that one step adds no more
// than a block's worth.
// Writes `bytes` to a pipe in odd chunks, so that reads end at arbitrary places, then
// closes it.
void writeInOddChunks(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            write(descriptor, bytes.data(), std::min<std::size_t>(bytes.size(), 1001));
        if (written <= 0) {
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    close(descriptor);
}

std::u16string readAll(TTextReader& reader, bool keepHalf, std::size_t blockSize) {
    std::u16string text;
    for (;;) {
        const std::size_t consumed = keepHalf ? reader.Size() / 2 : reader.Size();
        text.append(reader.Data(), consumed);
        const std::u16string tail(reader.Data() + consumed, reader.Size() - consumed);
        const bool more = reader.ReadMore(consumed);
        EXPECT_EQ(std::u16string_view(reader.Data(), tail.size()), tail);
        if (!more) {
            EXPECT_EQ(reader.Size(), tail.size());
            text += tail;
            return text;
        }
        EXPECT_GT(reader.Size(), tail.size());
        EXPECT_LE(reader.Size() - tail.size(), TextDecoder::maxUnits(blockSize));
    }
}

TEST(DecodeText, ByteOrderMarksAndStrictUtf8) {
    for (const ValidCase& c : validCases()) {
        EXPECT_EQ(decodeText(c.bytes), c.text) << c.name;
    }
}

TEST(DecodeText, InvalidBytesRaiseTheEncodingError) {
    for (const InvalidCase& c : invalidCases()) {
        EXPECT_EQ(encodingErrorOffset([&] { decodeText(c.bytes); }), c.offset) << c.name;
    }
}

TEST(DecodeText, CharacterAtEveryOffsetOfTheFastPath) {
    // Each character, and each invalid sequence, at every position of a long ASCII run.
    const std::vector<std::pair<std::string, std::u16string>> characters = {
        {"\xC3\xA9", u"\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    const std::vector<std::string> invalid = {
        "\x80",         "\xC1\xBF",  "\xC3x",           "\xED\xA0\x80",
        "\xE0\x9F\xBF", "\xE2\x82x", "\xF4\x90\x80\x80"};
    for (std::size_t at = 0; at < 40; ++at) {
        const std::string before(at, 'x');
        const std::string after(40 - at, 'y');
        for (const auto& [bytes, text] : characters) {
            EXPECT_EQ(decodeText(before + bytes + after),
                      std::u16string(at, u'x') + text + std::u16string(40 - at, u'y'))
                << at;
        }
        for (const std::string& bytes : invalid) {
            EXPECT_EQ(encodingErrorOffset([&] { decodeText(before + bytes + after); }), at) << at;
        }
    }
}

// What feeding `bytes` to a decoder in blocks of `blockSize` gives: the offset of the
// encoding error met, by a block or at the end, or none. Checking only, or decoding.
std::optional<std::uint64_t> feedError(const std::string& bytes, std::size_t blockSize,
                                       bool checkOnly) {
    TextDecoder decoder;
    std::u16string text;
    try {
        for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
            const std::string_view block = std::string_view(bytes).substr(at, blockSize);
            if (checkOnly) {
                decoder.check(block);
            } else {
                decoder.decode(block, text);
            }
        }
        decoder.finish();
    } catch (const EEncodingError& error) {
        return error.ByteOffset();
    }
    return std::nullopt;
}

// Checking takes long ASCII runs many bytes at a time: whatever follows a run, and however
// the input is cut into blocks, it meets the error decoding meets, at the same offset.
TEST(TextDecoder, CheckingAgreesWithDecoding) {
    const std::vector<std::string> pieces = {
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80",
        "\xC3",     "\xE2\x82",     "\xED\xA0\x80",     "\xF4\x90\x80\x80",
        "\xC1\xBF", "\xEF\xBB\xBF", "\xFF\xFE",         "\r\n"};
    std::mt19937 random(20261215);
    int valid = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            bytes.append(random() % 150, 'a');
            // Mostly characters that decode, so that many inputs are valid through long runs.
            bytes += pieces[random() % 4 == 0 ? random() % pieces.size() : random() % 3];
        }
        bytes.append(random() % 100, 'z');
        const std::size_t blockSize = 1 + random() % 200;
        const std::optional<std::uint64_t> expected = feedError(bytes, blockSize, false);
        valid += expected ? 0 : 1;
        EXPECT_EQ(feedError(bytes, blockSize, true), expected)
            << "round " << round << ", block size " << blockSize;
    }
    EXPECT_GT(valid, 1000);
    // UTF-16: only an odd byte count is an error.
    for (std::size_t size = 2; size < 40; ++size) {
        const std::string bytes = "\xFF\xFE" + std::string(size - 2, 'a');
        for (const std::size_t blockSize : {1, 3, 16}) {
            EXPECT_EQ(feedError(bytes, blockSize, true), feedError(bytes, blockSize, false))
                << size << ", block size " << blockSize;
        }
    }
}

TEST(ReadFileText, GivesTheDecodedTextOfTheFile) {
    TempFolder folder;
    for (const ValidCase& c : validCases()) {
        EXPECT_EQ(readFileText(folder.write("case.json", c.bytes)), c.text) << c.name;
    }
    const ValidCase mixed = mixedText(3 << 20);
    EXPECT_EQ(readFileText(folder.write("mixed.json", mixed.bytes)), mixed.text);
    const std::string target = folder.write("target.json", "\xEF\xBB\xBF[1]");
    const std::string link = (folder.path() / "link.json").string();
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(readFileText(link), u"[1]");
}

TEST(ReadFileText, InvalidBytesRaiseTheEncodingError) {
    TempFolder folder;
    for (const InvalidCase& c : invalidCases()) {
        const std::string file = folder.write("bad.json", c.bytes);
        EXPECT_EQ(encodingErrorOffset([&] { readFileText(file); }), c.offset) << c.name;
    }
    // Invalid bytes well after the first block.
    std::string bytes = mixedText(3 << 20).bytes;
    const std::size_t late = bytes.size();
    bytes += "\xED\xA0\x80" + std::string(10, 'z');
    const std::string file = folder.write("late.json", bytes);
    EXPECT_EQ(encodingErrorOffset([&] { readFileText(file); }), late);
}

TEST(HoldsOnlyLineBreaks, NothingButCrAndLf) {
    const std::pair<std::u16string_view, bool> cases[] = {
        {u"", true},           {u"\r\n", true},           {u"\n", true},
        {u"\r", true},         {u"\n\r\r\n\n\r\r", true}, {u" ", false},
        {u"\r\n \r\n", false}, {u"\t\n", false},          {u"\n\n1", false},
        {u"\u2028", false},    {u"\u0085", false},        {u"\0\n"sv, false},
    };
    for (const auto& [text, only] : cases) {
        EXPECT_EQ(holdsOnlyLineBreaks(text), only) << testing::PrintToString(std::u16string(text));
    }
}

TEST(ReadFileText, CannotOpenNamesTheFullPathAndTheReason) {
    TempFolder folder;
    const std::string missing = (folder.path() / "missing.json").string();
    EXPECT_EQ(openErrorOf(missing),
              "Cannot open file \"" + missing + "\". No such file or directory");
    EXPECT_EQ(openErrorOf(folder.path().string()),
              "Cannot open file \"" + folder.path().string() + "\". Is a directory");
    const std::string dangling = (folder.path() / "dangling.json").string();
    std::filesystem::create_symlink(missing, dangling);
    EXPECT_EQ(openErrorOf(dangling),
              "Cannot open file \"" + dangling + "\". No such file or directory");
    // A relative name is shown as the full path.
    const std::string relative = "tarvo-no-such-folder/../tarvo-no-such-file.json";
    EXPECT_EQ(openErrorOf(relative),
              "Cannot open file \"" +
                  (std::filesystem::current_path() / "tarvo-no-such-file.json").string() +
                  "\". No such file or directory");
    EXPECT_THROW(TStreamReader{missing}, EFOpenError);
    EXPECT_THROW(TStreamReader{folder.path().string()}, EFOpenError);
}

// Every input replayed with blocks of 1 to 31 bytes, so that each character and each
// byte-order mark is cut at every position, gives the text of the whole.
TEST(StreamReader, EveryBlockSizeGivesTheWholeText) {
    TempFolder folder;
    std::vector<ValidCase> cases = validCases();
    cases.push_back(mixedText(300));
    for (const ValidCase& c : cases) {
        const std::string file = folder.write("case.json", c.bytes);
        for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
            for (const bool keepHalf : {false, true}) {
                TStreamReader reader(file, blockSize);
                EXPECT_EQ(readAll(reader, keepHalf, blockSize), c.text)
                    << c.name << ", block size " << blockSize;
            }
        }
    }
}

TEST(StreamReader, EveryBlockSizeMeetsTheEncodingError) {
    TempFolder folder;
    for (const InvalidCase& c : invalidCases()) {
        const std::string file = folder.write("bad.json", c.bytes);
        for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
            TStreamReader reader(file, blockSize);
            EXPECT_EQ(encodingErrorOffset([&] { readAll(reader, false, blockSize); }), c.offset)
                << c.name << ", block size " << blockSize;
        }
    }
}

// A file read in one block gives no text when its bytes do not all decode, also when only
// its last bytes are cut short: none of it may be used before the error is known.
TEST(StreamReader, FileInOneBlockWithInvalidBytesGivesNoText) {
    TempFolder folder;
    for (const InvalidCase& c : invalidCases()) {
        TStreamReader reader(folder.write("bad.json", c.bytes));
        EXPECT_EQ(encodingErrorOffset([&] { reader.ReadMore(0); }), c.offset) << c.name;
        EXPECT_EQ(reader.Size(), 0u) << c.name;
    }
}

// The check reads what the stream reads: at every block size it finds whether the whole
// text holds more than line breaks, or meets the encoding error at the same offset.
TEST(CheckFileText, EveryBlockSizeAgreesWithWholeDecoding) {
    TempFolder folder;
    std::vector<ValidCase> cases = validCases();
    cases.push_back(mixedText(300));
    for (const ValidCase& c : cases) {
        const std::string file = folder.write("case.json", c.bytes);
        for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
            EXPECT_EQ(checkFileText(file, {}, blockSize).content, !holdsOnlyLineBreaks(c.text))
                << c.name << ", block size " << blockSize;
        }
    }
    for (const InvalidCase& c : invalidCases()) {
        const std::string file = folder.write("bad.json", c.bytes);
        for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
            EXPECT_EQ(encodingErrorOffset([&] { checkFileText(file, {}, blockSize); }), c.offset)
                << c.name << ", block size " << blockSize;
        }
    }
    EXPECT_THROW(checkFileText((folder.path() / "missing.json").string()), EFOpenError);
}

// A long file is checked in two halves at once: an error anywhere, one cut by the place
// where the halves meet or one in each half, is found where a whole decoding finds it.
TEST(CheckFileText, BigFileCheckedInHalvesFindsTheFirstError) {
    TempFolder folder;
    const std::string text = mixedText(3000).bytes;
    const std::vector<std::string> invalid = {"\x80",         "\xC3",         "\xE2\x82",
                                              "\xF0\x9F\x98", "\xED\xA0\x80", "\xFF"};
    for (const std::size_t blockSize : {7, 16, 40}) {
        const std::string file = folder.write("big.json", text);
        EXPECT_TRUE(checkFileText(file, {}, blockSize));
        for (std::size_t at = 0; at < text.size(); at += at < 1400 || at > 1600 ? 97 : 1) {
            for (const std::string& bytes : invalid) {
                std::string damaged = text;
                damaged.insert(at, bytes);
                if (at < 2000) {
                    damaged.insert(damaged.size() - 10, "\x80");
                }
                const std::string name = folder.write("bad.json", damaged);
                EXPECT_EQ(encodingErrorOffset([&] { checkFileText(name, {}, blockSize); }),
                          encodingErrorOffset([&] { decodeText(damaged); }))
                    << "at " << at << ", block size " << blockSize;
            }
        }
        const std::string cut = text + "\xF0\x9F";
        EXPECT_EQ(encodingErrorOffset(
                      [&] { checkFileText(folder.write("cut.json", cut), {}, blockSize); }),
                  text.size());
    }
}

// Random mixes of characters, stray bytes and marks: however the bytes are cut into
// blocks, the stream gives what decoding them whole gives, text or encoding error.
TEST(StreamReader, RandomInputsAgreeWithWholeDecoding) {
    const std::vector<std::string> fragments = {
        "a",
        "{\"k\": 1}",
        "\xC3\xA9",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF",
        "\xFF\xFE",
        "\xFE\xFF",
        "\x80",
        "\xC3",
        "\xE2\x82",
        "\xED\xA0\x80",
        "\0",
        "\r\n",
        "\xF4\x8F",
        std::string(20, 'x'),
    };
    std::mt19937 random(20240601);
    TempFolder folder;
    int decoded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Mostly valid pieces, so that many inputs decode.
            const std::size_t pick = random() % 4 == 0 ? random() % fragments.size() : random() % 5;
            bytes += fragments[pick];
        }
        std::optional<std::u16string> whole;
        try {
            whole = decodeText(bytes);
            ++decoded;
        } catch (const EEncodingError&) {
        }
        const std::string file = folder.write("random.json", bytes);
        const std::size_t blockSize = 1 + random() % 9;
        TStreamReader reader(file, blockSize);
        if (whole) {
            EXPECT_EQ(readAll(reader, round % 2 == 0, blockSize), *whole) << round;
        } else {
            EXPECT_THROW(readAll(reader, round % 2 == 0, blockSize), EEncodingError) << round;
        }
    }
    EXPECT_GT(decoded, 100);
}

// What one ReadMore did: the characters it left buffered (as UTF-16), whether it found
// more, or the offset of the encoding error it raised.
struct ReadStep {
    std::u16string buffered;
    bool more = false;
    std::optional<std::uint64_t> errorOffset;
    bool operator==(const ReadStep&) const = default;
};

std::u16string unitsOf(const TTextReader& reader) {
    return {reader.Data(), reader.Size()};
}

std::u16string unitsOf(const TUtf8TextReader& reader) {
    std::u16string units;
    TextDecoder::utf8From(0).decode(
        std::string_view(reinterpret_cast<const char*>(reader.Data()), reader.Size()), units);
    return units;
}

// Reads to the end, or to the error, releasing everything buffered at each ReadMore when
// `release` is set and nothing otherwise, and records each step.
template <typename Reader>
std::vector<ReadStep> readSteps(Reader& reader, bool release) {
    std::vector<ReadStep> steps;
    for (;;) {
        ReadStep step;
        try {
            step.more = reader.ReadMore(release ? reader.Size() : 0);
        } catch (const EEncodingError& error) {
            step.errorOffset = error.ByteOffset();
        }
        step.buffered = unitsOf(reader);
        steps.push_back(step);
        if (!step.more) {
            return steps;
        }
    }
}

// The UTF-8 reader meets every block where the UTF-16 reader does: after each ReadMore
// it holds the same characters, and an error is raised by the same ReadMore at the same
// offset, at every block size, so marks and characters are cut at every place.
TEST(Utf8StreamReader, HoldsWhatTheStreamReaderHoldsAtEveryStep) {
    TempFolder folder;
    std::vector<std::string> inputs;
    for (const ValidCase& c : validCases()) {
        inputs.push_back(c.bytes);
    }
    for (const InvalidCase& c : invalidCases()) {
        inputs.push_back(c.bytes);
    }
    inputs.push_back(mixedText(300).bytes);
    inputs.push_back(mixedText(200).bytes + "\xF0\x9F\x98");
    inputs.push_back("\xEF\xBB\xBF" + mixedText(100).bytes + "\xC3\x28" + mixedText(100).bytes);
    for (const std::string& bytes : inputs) {
        if (TextDecoder::mayBeUtf16(bytes)) {
            continue;
        }
        const std::string file = folder.write("case.json", bytes);
        for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
            for (const bool release : {false, true}) {
                TStreamReader units(file, blockSize);
                TUtf8StreamReader utf8(BlockFeed(file, blockSize));
                EXPECT_EQ(readSteps(utf8, release), readSteps(units, release))
                    << testing::PrintToString(bytes) << ", block size " << blockSize;
            }
        }
    }
}

TEST(Utf8StreamReader, RefusesTextThatMayBeUtf16) {
    TempFolder folder;
    for (const std::string& bytes : {"\xFF\xFE{\0}\0"s, "\xFE\xFF\0{\0}"s, "\xFF"s, "\xFE\x41"s}) {
        EXPECT_THROW(TUtf8StreamReader(BlockFeed(folder.write("a.json", bytes))), Exception);
    }
}

// The first block looked at to choose a reader is the first block read, also from a pipe.
TEST(Utf8StreamReader, ReadsOnFromTheFirstBlockOfAPipe) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const ValidCase mixed = mixedText(100000);
    std::thread writer(writeInOddChunks, pipeEnds[1], std::string_view(mixed.bytes));
    std::u16string text;
    {
        BlockFeed feed(pipeEnds[0], 4096);
        EXPECT_FALSE(TextDecoder::mayBeUtf16(feed.first()));
        TUtf8StreamReader reader(std::move(feed));
        while (reader.ReadMore(reader.Size())) {
            text += unitsOf(reader);
        }
        reader.Close();
    }
    writer.join();
    EXPECT_EQ(text, mixed.text);
    EXPECT_NE(fcntl(pipeEnds[0], F_GETFD), -1);
    close(pipeEnds[0]);
}

TEST(StreamReader, LargeFileInDefaultBlocks) {
    TempFolder folder;
    const ValidCase mixed = mixedText(5 << 20);
    TStreamReader reader(folder.write("mixed.json", mixed.bytes));
    EXPECT_EQ(reader.Size(), 0u);
    EXPECT_EQ(readAll(reader, false, TStreamReader::kDefaultBlockSize), mixed.text);
    EXPECT_FALSE(reader.ReadMore(0));
}

TEST(StreamReader, ReadsAnOpenDescriptorAndLeavesItOpen) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const ValidCase mixed = mixedText(1 << 20);
    std::thread writer(writeInOddChunks, pipeEnds[1], std::string_view(mixed.bytes));
    {
        TStreamReader reader(pipeEnds[0], 4096);
        EXPECT_EQ(readAll(reader, true, 4096), mixed.text);
        reader.Close();
    }
    writer.join();
    EXPECT_NE(fcntl(pipeEnds[0], F_GETFD), -1);
    close(pipeEnds[0]);
}

TEST(StreamReader, ClosedReaderReadsAsEmpty) {
    TempFolder folder;
    TStreamReader reader(folder.write("a.json", "[1, 2, 3]"), 4);
    ASSERT_TRUE(reader.ReadMore(0));
    reader.Close();
    EXPECT_EQ(reader.Size(), 0u);
    EXPECT_FALSE(reader.ReadMore(0));
    EXPECT_EQ(reader.Size(), 0u);
}

}  // namespace
}  // namespace tarvo
