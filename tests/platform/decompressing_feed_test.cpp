/*
 * Checks that BlockFeed hands out the decompressed bytes of gzip, zstd, xz and bzip2 files and
 * pipes, and that checkFileText reports each format, the decompressed size and its progress, and
 * keeps the decompressed text. It also checks that the format is told from the first bytes alone,
 * with zstd skippable frames counted only before a real frame, and that cut or trailing data
 * raises EDecompressError with a fixed message. The helpers compress in-process, and TempFolder
 * writes the result to disk. Each file is then read back through feedBytes at many block sizes, so
 * block boundaries fall inside headers, frames and multi-byte characters.
 */
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/exception.h"
#include "platform/text/block_feed.h"
#include "platform/text/compression.h"
#include "platform/text/file_bytes.h"
#include "platform/text/file_check.h"
#include "platform/text/stream_reader.h"
#include "platform/text/utf8_stream_reader.h"
#include "tests/support/gzip_of.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using namespace std::string_literals;
using tarvo::testing::gzipOf;

// Compressors of each format, in-process, as the formats' own tools write them.
std::string zstdOf(std::string_view bytes) {
    // ZSTD_compressBound gives the worst-case output size, so one call always has room; the string
    // is shrunk to the real size afterwards.
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    // Level 3; the result is either a byte count or an error code packed into the same size_t,
    // which ZSTD_isError tells apart.
    const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    if (ZSTD_isError(size)) {
        throw std::runtime_error("ZSTD_compress");
    }
    out.resize(size);
    return out;
}

std::string xzOf(std::string_view bytes) {
    // lzma_stream_buffer_bound gives the largest possible xz stream for this input, so the
    // single-call encoder cannot run out of room.
    std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
    // The encoder writes from this position and advances it, so it must start at 0; it ends as the
    // number of bytes written.
    std::size_t size = 0;
    // Preset 6 with a CRC64 check; the null allocator selects the library's default allocation.
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                reinterpret_cast<std::uint8_t*>(out.data()), &size,
                                out.size()) != LZMA_OK) {
        throw std::runtime_error("lzma_easy_buffer_encode");
    }
    out.resize(size);
    return out;
}

std::string bzip2Of(std::string_view bytes) {
    // Room for the input plus one percent plus 600 bytes, enough for incompressible input; 1000
    // input bytes give 1000 + 10 + 600 = 1610.
    std::string out(bytes.size() + bytes.size() / 100 + 600, '\0');
    // Passed in as the capacity and overwritten with the compressed size, which the resize below
    // relies on.
    auto size = static_cast<unsigned>(out.size());
    // The API takes a non-const source, hence the cast; block size 9, verbosity 0 and work factor
    // 0.
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(bytes.data()),
                                 static_cast<unsigned>(bytes.size()), 9, 0, 0) != BZ_OK) {
        throw std::runtime_error("BZ2_bzBuffToBuffCompress");
    }
    out.resize(size);
    return out;
}

// One compressed format under test: the name also appears inside the expected error messages, and
// compression is what the feed and the check must report.
struct Format {
    const char* name;
    Compression compression;
    std::string (*compress)(std::string_view);
};

// Built once on first use and shared by every test that loops over the four formats.
const std::vector<Format>& formats() {
    static const std::vector<Format> all = {
        {"gzip", Compression::Gzip, gzipOf},
        {"zstd", Compression::Zstd, zstdOf},
        {"xz", Compression::Xz, xzOf},
        {"bzip2", Compression::Bzip2, bzip2Of},
    };
    return all;
}

// A text of a few kilobytes with characters of every length.
std::string sampleText() {
    // Opens with a UTF-8 byte-order mark, which is why the UTF-8 reader's result is compared with
    // text.substr(3) below.
    std::string text = "\xEF\xBB\xBF[";
    for (int i = 0; i < 200; ++i) {
        text += "{\"n\": " + std::to_string(i) +
                ", \"s\": \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"},\n";
    }
    // The trailing 0 follows the last comma so the array stays well-formed JSON.
    return text + "0]";
}

// Every block a feed hands out, one after another.
std::string feedBytes(const std::string& fileName, std::size_t blockSize) {
    // The feed opens the file and decides its format at construction, before any block is read.
    BlockFeed feed(fileName, blockSize);
    std::string bytes;
    // next receives only a pointer, so this buffer must hold blockSize bytes; each piece the
    // callback gets is appended in order until next returns false.
    std::vector<char> block(blockSize);
    while (feed.next(block.data(), [&](std::string_view piece) { bytes += piece; })) {
    }
    return bytes;
}

// The message of the EDecompressError that reading the whole file raises.
std::string decompressErrorOf(const std::string& fileName, std::size_t blockSize) {
    // Any exception other than EDecompressError propagates and fails the test.
    try {
        feedBytes(fileName, blockSize);
    } catch (const EDecompressError& error) {
        return error.what();
    }
    // Returned instead of failing, so that EXPECT_EQ prints the expected message next to this
    // string.
    return "no error";
}

TEST(DecompressingFeedTest, HandsOutTheDecompressedBytesAtEveryBlockSize) {
    const TempFolder folder;
    const std::string text = sampleText();
    // Splitting at the middle and compressing each half separately makes a file of two members,
    // which must decode as one text.
    const std::string half1 = text.substr(0, text.size() / 2);
    const std::string half2 = text.substr(text.size() / 2);
    for (const Format& format : formats()) {
        // One member, and two one after the other as parallel compressors write them.
        const std::string one = folder.write("one", format.compress(text));
        const std::string two =
            folder.write("two", format.compress(half1) + format.compress(half2));
        // Every block size from 1 to 31 puts a block boundary at every offset within headers,
        // members and characters.
        for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
            EXPECT_EQ(feedBytes(one, blockSize), text)
                << format.name << ", block size " << blockSize;
            EXPECT_EQ(feedBytes(two, blockSize), text)
                << format.name << " in two members, block size " << blockSize;
        }
        // compression() is already known after construction, before any call to next.
        BlockFeed feed(one, 7);
        EXPECT_EQ(feed.compression(), format.compression) << format.name;
    }
}

TEST(DecompressingFeedTest, ReadersDecodeADecompressedFileAsThePlainOne) {
    const TempFolder folder;
    const std::string text = sampleText();
    const std::string plain = folder.write("plain.json", text);
    std::u16string expected;
    {
        // The plain file, decoded by TStreamReader, gives the expected UTF-16 text; ReadMore(0)
        // releases nothing, so the whole text builds up in the buffer.
        TStreamReader reader(plain);
        while (reader.ReadMore(0)) {
        }
        expected.assign(reader.Data(), reader.Size());
    }
    for (const Format& format : formats()) {
        const std::string file = folder.write("doc", format.compress(text));
        // Steps of 5 give block sizes 1, 6, 11, 16, 21, 26 and 31.
        for (std::size_t blockSize = 1; blockSize <= 31; blockSize += 5) {
            TStreamReader text16(BlockFeed(file, blockSize));
            while (text16.ReadMore(0)) {
            }
            EXPECT_EQ(std::u16string(text16.Data(), text16.Size()), expected)
                << format.name << ", block size " << blockSize;
            // The UTF-8 reader hands out bytes without the byte-order mark, so it must equal the
            // text from offset 3 on.
            TUtf8StreamReader text8(BlockFeed(file, blockSize));
            while (text8.ReadMore(0)) {
            }
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(text8.Data()), text8.Size()),
                      text.substr(3))
                << format.name << ", block size " << blockSize;
        }
        // No progress callback and 5-byte blocks; decompressedBytes counts the mark too, since it
        // must equal text.size().
        const FileTextCheck check = checkFileText(file, {}, 5);
        EXPECT_TRUE(check.content) << format.name;
        EXPECT_EQ(check.compression, format.compression) << format.name;
        EXPECT_EQ(check.decompressedBytes, text.size()) << format.name;
    }
}

// A compressed file's text is kept as it is checked, to be read again as a plain file; a
// plain file is not, nor a text with nothing to load, and where it cannot be kept the check
// goes on without it.
TEST(DecompressingFeedTest, TheCheckKeepsACompressedFilesText) {
    const TempFolder folder;
    const TempFolder keptIn;
    const std::string text = sampleText();
    // A path below a regular file, where nothing can be created, so keeping the text fails while
    // the check itself must still succeed.
    const std::string noFolder = folder.write("file", "x") + "/kept";
    for (const Format& format : formats()) {
        const std::string file = folder.write("doc", format.compress(text));
        // 5-byte blocks read many blocks, while 1 MiB holds the whole file in one; the kept text
        // must be the same both ways.
        for (const std::size_t blockSize : {std::size_t{5}, std::size_t{1} << 20}) {
            const FileTextCheck check = checkFileText(file, {}, blockSize, keptIn.path().string());
            ASSERT_TRUE(check.text) << format.name << ", block size " << blockSize;
            // The kept file is plain, so reading it back through a feed gives the original text.
            EXPECT_EQ(feedBytes(check.text->path(), 7), text)
                << format.name << ", block size " << blockSize;
            EXPECT_EQ(check.text->size(), text.size()) << format.name;
        }
        const FileTextCheck notKept = checkFileText(file, {}, 5, noFolder);
        EXPECT_TRUE(notKept.content) << format.name;
        EXPECT_EQ(notKept.decompressedBytes, text.size()) << format.name;
        EXPECT_FALSE(notKept.text) << format.name;
        // A text of line breaks alone has no content, so it is not kept.
        const std::string breaks = folder.write("breaks", format.compress("\n\r\n"));
        EXPECT_FALSE(checkFileText(breaks, {}, 5, keptIn.path().string()).text) << format.name;
    }
    EXPECT_FALSE(checkFileText(folder.write("plain", text), {}, 5, keptIn.path().string()).text);
}

TEST(DecompressingFeedTest, DataCutAnywhereEndsEarly) {
    const TempFolder folder;
    const std::string text = "{\"a\": [1, 2, \"caf\xC3\xA9\"]}";
    for (const Format& format : formats()) {
        const std::string data = format.compress(text);
        // Every prefix from kCompressionMarkBytes up to one byte short of the whole data must
        // report that the data ends early.
        for (std::size_t size = kCompressionMarkBytes; size < data.size(); ++size) {
            const std::string file = folder.write("cut.json.z", data.substr(0, size));
            EXPECT_EQ(decompressErrorOf(file, 13), "Cannot decompress file \"" + file +
                                                       "\". The "s + format.name +
                                                       " data ends early.")
                << format.name << " cut to " << size << " bytes";
            // checkFileText must raise the same error type for each cut.
            EXPECT_THROW(checkFileText(file, {}, 13), EDecompressError)
                << format.name << " cut to " << size << " bytes";
        }
    }
}

TEST(DecompressingFeedTest, BytesAfterTheDataThatStartNoMemberAreDamage) {
    const TempFolder folder;
    for (const Format& format : formats()) {
        const std::string data = format.compress("[1, 2]");
        // A plain-text tail after a complete member does not start a new member, so it must be
        // reported as damage, not as more data.
        const std::string file = folder.write("trailing.json.z", data + "[3, 4, 5, 6, 7]\n");
        for (std::size_t blockSize = 1; blockSize <= 31; blockSize += 3) {
            const std::string message = decompressErrorOf(file, blockSize);
            std::smatch match;
            // The group captures the reported byte offset of the damage for the range checks
            // below.
            ASSERT_TRUE(std::regex_match(
                message, match,
                std::regex("Cannot decompress file \".*\"\\. The " + std::string(format.name) +
                           " data is damaged at byte ([0-9]+)\\.")))
                << message;
            // Found within the bytes that follow the data: at most a member's header on, the
            // most xz reads before it can tell.
            const std::uint64_t at = std::stoull(match[1]);
            EXPECT_GE(at, data.size()) << format.name << ", block size " << blockSize;
            // The offset may run up to 12 bytes past the end of the data, to allow for how far xz
            // reads before it can tell.
            EXPECT_LE(at, data.size() + 12) << format.name << ", block size " << blockSize;
        }
    }
}

TEST(DecompressingFeedTest, ADecompressedTextIsCheckedAsAPlainOne) {
    const TempFolder folder;
    for (const Format& format : formats()) {
        // Offsets count in the decompressed text, as a plain file's count in its bytes.
        const std::string invalid = folder.write("invalid", format.compress("{\"a\":\"\xFF\"}"));
        try {
            checkFileText(invalid, {}, 4);
            ADD_FAILURE() << format.name << ": no encoding error";
        } catch (const EEncodingError& error) {
            EXPECT_EQ(error.ByteOffset(), std::optional<std::uint64_t>(6)) << format.name;
        }
        // The check result converts to false when the text holds only line breaks, and also when
        // the text is empty.
        EXPECT_FALSE(checkFileText(folder.write("breaks", format.compress("\r\n\n")), {}, 4))
            << format.name;
        EXPECT_FALSE(checkFileText(folder.write("empty", format.compress("")), {}, 4))
            << format.name;
    }
}

TEST(DecompressingFeedTest, OnlyTheFirstBytesTellACompressedFile) {
    struct Case {
        std::string firstBytes;
        Compression compression;
    };
    // Paired cases differ only in length or in one byte, so a partial mark, or one that is wrong
    // after its first bytes, must read as no compression.
    const std::vector<Case> cases = {
        {"", Compression::None},
        {"{\"a\": 1}", Compression::None},
        {"\x1F\x8B\x08\x00"s, Compression::Gzip},
        {"\x1F\x8B"s, Compression::None},
        {"\x28\xB5\x2F\xFD"s, Compression::Zstd},
        {"\xFD\x37\x7A\x58\x5A\x00"s, Compression::Xz},
        {"\xFD\x37\x7A\x58\x5A"s, Compression::None},
        {"BZh91AY&SY", Compression::Bzip2},
        {"BZh1\x17\x72\x45\x38\x50\x90"s, Compression::Bzip2},
        {"BZh0"
         "1AY&SY",
         Compression::None},
        {"BZh9 is not", Compression::None},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(compressionOf(test.firstBytes), test.compression)
            << ::testing::PrintToString(test.firstBytes);
    }
    // A plain file, whatever its name, and an empty one, are read as they are.
    const TempFolder folder;
    // The .gz name is ignored; the content alone decides, so "[1]" comes back unchanged.
    EXPECT_EQ(feedBytes(folder.write("plain.json.gz", "[1]"), 2), "[1]");
    EXPECT_EQ(feedBytes(folder.write("empty.json.gz", ""), 2), "");
}

// The check tells how far it got in the file's own bytes, of a compressed file in its
// compressed data, never going back nor past the file's size; a plain file big enough to be
// checked in two halves at once counts both.
TEST(DecompressingFeedTest, TheCheckTellsHowManyOfTheFilesBytesItRead) {
    const TempFolder folder;
    // Each entry is 9 bytes, so the text is 1 + 2000 × 9 + 2 = 18003 bytes, enough to be checked
    // in two halves at once.
    std::string big = "[";
    for (int i = 0; i < 2000; ++i) {
        big += "\"caf\xC3\xA9\", ";
    }
    big += "0]";
    struct Case {
        const char* name;
        std::string bytes;
        bool toTheEnd;  // the last count is the whole file
    };
    const std::vector<Case> cases = {
        {"plain", "{\"a\": [1, 2, 3], \"b\": \"caf\xC3\xA9\"}", true},
        {"plain in two halves", big, false},
        {"gzip", gzipOf(big), true},
        {"zstd", zstdOf(big), true},
        {"xz", xzOf(big), true},
        {"bzip2", bzip2Of(big), true},
    };
    for (const Case& test : cases) {
        const std::string file = folder.write("doc", test.bytes);
        std::vector<std::uint64_t> told;
        // 16-byte blocks make many reports; each reported value is recorded in order.
        checkFileText(
            file, [&](std::uint64_t checked) { told.push_back(checked); }, 16);
        ASSERT_FALSE(told.empty()) << test.name;
        // Sorted order shows the count never goes back.
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << test.name;
        // For the plain file checked in halves only this bound holds, since its last report may
        // stop short of the file size.
        EXPECT_LE(told.back(), test.bytes.size()) << test.name;
        if (test.toTheEnd) {
            EXPECT_EQ(told.back(), test.bytes.size()) << test.name;
        }
    }
}

// Two files compressed by pzstd, one after the other, as cat joins them: each frame comes
// after a skippable frame that gives its size.
const std::string kPzstdData =
    "\x50\x2A\x4D\x18\x04\x00\x00\x00\x1F\x00\x00\x00\x28\xB5\x2F\xFD\x04\x58\x91\x00"
    "\x00\x7B\x22\x6E\x61\x6D\x65\x22\x3A\x20\x22\x63\x61\x66\xC3\xA9\x22\x2C\x20\xCE"
    "\xE6\x72\x20\x50\x2A\x4D\x18\x04\x00\x00\x00\x1D\x00\x00\x00\x28\xB5\x2F\xFD\x04"
    "\x58\x81\x00\x00\x22\x6E\x22\x3A\x20\x5B\x31\x2C\x20\x32\x2C\x20\x33\x5D\x7D\x0A"
    "\x44\x0E\x59\x41"s;
// The text kPzstdData decompresses to: its two frames' contents joined.
const std::string kPzstdText = "{\"name\": \"caf\xC3\xA9\", \"n\": [1, 2, 3]}\n";

// A skippable frame's header: its magic's first byte and the size of what it holds.
std::string skippable(unsigned char first, std::uint32_t size) {
    // The magic's first byte varies, and the cases below use it: 0x50, 0x5A and 0x5F count as
    // skippable, 0x60 does not.
    std::string header{static_cast<char>(first), '\x2A', '\x4D', '\x18'};
    for (int i = 0; i < 4; ++i) {
        // The size is written little-endian, low byte first; a size of 3 gives 03 00 00 00.
        header += static_cast<char>(size >> (8 * i) & 0xFF);
    }
    return header;
}

// A file that starts like a skippable frame is zstd only when a zstd frame follows the
// skippable ones; text may start with the same bytes.
TEST(DecompressingFeedTest, SkippableFramesCountAsZstdOnlyBeforeAZstdFrame) {
    const std::string zstd = zstdOf("[1]");
    std::string manyEmpty;
    // 65 empty frames of 8 bytes each; dropping 8 bytes leaves 64, and only the 64-frame case is
    // still told as zstd.
    for (int i = 0; i < 65; ++i) {
        manyEmpty += skippable(0x50, 0);
    }
    struct Case {
        const char* name;
        std::string bytes;
        Compression compression;
    };
    const std::vector<Case> cases = {
        {"pzstd", kPzstdData, Compression::Zstd},
        {"empty skippable frame", skippable(0x5F, 0) + zstd, Compression::Zstd},
        {"two skippable frames", skippable(0x50, 3) + "abc" + skippable(0x5A, 1) + "d" + zstd,
         Compression::Zstd},
        {"text like a skippable frame", "[*M\x18[\"asd]", Compression::None},
        {"text after a skippable frame", skippable(0x50, 2) + "[1, 2]", Compression::None},
        {"size past the end", skippable(0x50, 100) + zstd, Compression::None},
        {"skippable frame alone", skippable(0x50, 4) + "abcd", Compression::None},
        {"header cut short", skippable(0x50, 0).substr(0, 7), Compression::None},
        {"no skippable magic", skippable(0x60, 0) + zstd, Compression::None},
        {"too many skippable frames", manyEmpty + zstd, Compression::None},
        {"64 skippable frames", manyEmpty.substr(8) + zstd, Compression::Zstd},
    };
    const TempFolder folder;
    for (const Case& test : cases) {
        const std::string_view bytes = test.bytes;
        // Stands in for reading the file at an offset: the offset is clamped to the end, and a
        // short count is returned near the end.
        const ReadBytesAt readAt = [bytes](char* to, std::size_t size, std::uint64_t offset) {
            const std::string_view part =
                bytes.substr(std::min<std::size_t>(offset, bytes.size()), size);
            std::copy(part.begin(), part.end(), to);
            return part.size();
        };
        // The check gets the first kCompressionMarkBytes bytes directly and reads any further
        // bytes through readAt.
        EXPECT_EQ(compressionOfFile(bytes.substr(0, kCompressionMarkBytes), readAt),
                  test.compression)
            << test.name;
        // A file says the same, whether read as a file or through a pipe.
        const std::string file = folder.write("doc", test.bytes);
        // The feed, reading from the file on disk, must reach the same decision as
        // compressionOfFile fed from memory.
        EXPECT_EQ(BlockFeed(file, 7).compression(), test.compression) << test.name;
        if (test.compression == Compression::None) {
            // A file told as not compressed is handed out byte for byte, even where it begins like
            // a skippable frame.
            EXPECT_EQ(feedBytes(file, 7), test.bytes) << test.name;
        }
    }
}

TEST(DecompressingFeedTest, ReadsWhatPzstdWrote) {
    const TempFolder folder;
    const std::string file = folder.write("doc.json.zst", kPzstdData);
    // Single-byte blocks split pzstd's skippable headers as well as its frames.
    for (std::size_t blockSize = 1; blockSize <= 31; ++blockSize) {
        EXPECT_EQ(feedBytes(file, blockSize), kPzstdText) << "block size " << blockSize;
    }
    const FileTextCheck check = checkFileText(file, {}, 5);
    EXPECT_TRUE(check.content);
    EXPECT_EQ(check.compression, Compression::Zstd);
    EXPECT_EQ(check.decompressedBytes, kPzstdText.size());
    // Cut inside a frame, or inside a skippable frame after one, the data ends early.
    for (const std::size_t size : {std::size_t{20}, std::size_t{45}, std::size_t{60}}) {
        const std::string cut = folder.write("cut.json.zst", kPzstdData.substr(0, size));
        EXPECT_EQ(decompressErrorOf(cut, 4),
                  "Cannot decompress file \"" + cut + "\". The zstd data ends early.")
            << "cut to " << size;
    }
}

// A pipe cannot be read twice: the bytes looked at to tell its format are held and handed
// out first, text or compressed.
TEST(DecompressingFeedTest, APipeStartingLikeASkippableFrameIsReadWhole) {
    // The header claims 3000 bytes that the following 5000 spaces supply, and no zstd frame
    // follows, so all 5011 bytes come out as text, past the feed's first 16-byte block.
    const std::string longText = skippable(0x50, 3000) + std::string(5000, ' ') + "[1]";
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"pzstd", kPzstdData, kPzstdText},
        {"text like a skippable frame", "[*M\x18[\"asd]", "[*M\x18[\"asd]"},
        {"text past the first block", longText, longText},
        {"text held no further than the limit", skippable(0x50, FileBytes::kMaxHeldBytes) + "[2]",
         skippable(0x50, FileBytes::kMaxHeldBytes) + "[2]"},
    };
    for (const auto& test : cases) {
        // ends[0] is the read end and ends[1] the write end.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // A separate writer keeps the test from blocking when the pipe buffer fills before the
        // feed reads; closing the write end lets the feed see end of input.
        std::thread writer([&] {
            // In pieces, as a pipe hands them out.
            for (std::size_t at = 0; at < test.bytes.size(); at += 5) {
                const std::string_view piece = std::string_view(test.bytes).substr(at, 5);
                ASSERT_EQ(::write(ends[1], piece.data(), piece.size()),
                          static_cast<ssize_t>(piece.size()));
            }
            ::close(ends[1]);
        });
        // The feed reads the descriptor directly, so the bytes read to tell the format cannot be
        // read again and must be handed out from what it held.
        BlockFeed feed(ends[0], 16);
        std::string bytes;
        std::vector<char> block(16);
        while (feed.next(block.data(), [&](std::string_view piece) { bytes += piece; })) {
        }
        // The writer is joined before the read end is closed; its ASSERT_EQ can stop writing
        // early, and the shortened output then fails the comparison below.
        writer.join();
        ::close(ends[0]);
        EXPECT_EQ(bytes, test.text) << test.name;
    }
}

}  // namespace
}  // namespace tarvo
