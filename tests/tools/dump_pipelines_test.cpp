#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/token_walk.h"
#include "platform/json/json_reader.h"
#include "platform/text/block_feed.h"
#include "platform/text/stream_reader.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_text.h"

// tarvo-dump reads a UTF-8 file as its bytes. Whatever the file holds, it must print what
// decoding it to UTF-16 prints: the same output, the same message and status.

namespace tarvo {
namespace {

using namespace std::string_literals;

struct Dumped {
    std::string out;
    int status;
    std::string message;
    bool operator==(const Dumped&) const = default;
};

void PrintTo(const Dumped& d, std::ostream* os) {
    *os << "status " << d.status << ", message " << testing::PrintToString(d.message) << ", output "
        << testing::PrintToString(d.out);
}

// A small output buffer, so that texts are also split between drains.
constexpr std::size_t kOutputBuffer = 64;

template <typename Dump>
Dumped dumpedBy(Dump dump) {
    std::string out;
    Utf8Writer writer([&out](std::string_view bytes) { out += bytes; }, kOutputBuffer);
    const DumpEnd end = dump(writer);
    return {out, end.status, end.message};
}

// Decoded to UTF-16 whatever the file's form, as tarvo-dump read every file before.
Dumped dumpDecoded(const std::string& file, std::size_t blockSize, bool tree,
                   const WalkLimits& limits = {}) {
    return dumpedBy([&](Utf8Writer& out) {
        TStreamReader text(file, blockSize);
        TJsonTextReader json(text);
        return dumpJson(json, DumpLook{tree}, out, limits);
    });
}

// As tarvo-dump reads it now.
Dumped dumpChosen(const std::string& file, std::size_t blockSize, bool tree,
                  const WalkLimits& limits = {}) {
    return dumpedBy([&](Utf8Writer& out) {
        return dumpFeed(BlockFeed(file, blockSize), TextForm::Document, DumpLook{tree}, out,
                        limits);
    });
}

class TempFile {
public:
    TempFile() {
        std::string pattern = testing::TempDir() + "tarvo-dump-XXXXXX";
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0) {
            throw std::runtime_error("cannot make a temporary file");
        }
        close(descriptor);
        path_ = pattern;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    const std::string& write(std::string_view bytes) const {
        std::ofstream(path_, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path_;
    }

private:
    std::string path_;
};

// Compares both ways for the listing and the tree at each block size.
void expectSameDumps(const std::string& file, const std::vector<std::size_t>& blockSizes,
                     const std::string& label, const WalkLimits& limits = {}) {
    for (const std::size_t blockSize : blockSizes) {
        for (const bool tree : {false, true}) {
            EXPECT_EQ(dumpChosen(file, blockSize, tree, limits),
                      dumpDecoded(file, blockSize, tree, limits))
                << label << ", block size " << blockSize << (tree ? ", tree" : ", listing");
        }
    }
}

// Small blocks cut characters, marks, escapes and CR LF pairs at every place.
std::vector<std::size_t> smallBlocks() {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= 13; ++size) {
        sizes.push_back(size);
    }
    sizes.push_back(BlockFeed::kDefaultBlockSize);
    return sizes;
}

TEST(DumpPipelines, EveryTestDataFileDumpsAlike) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TARVO_TESTDATA_DIR)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // The few large files nest deeply, and their captions are cut to a smaller budget
        // than the default: otherwise their trees would print close to a gigabyte.
        const bool large = entry.file_size() > 20000;
        const std::vector<std::size_t> blockSizes =
            large ? std::vector<std::size_t>{4093, BlockFeed::kDefaultBlockSize}
                  : std::vector<std::size_t>{1, 2, 3, 5, 16, BlockFeed::kDefaultBlockSize};
        expectSameDumps(entry.path().string(), blockSizes, entry.path().filename().string(),
                        large ? WalkLimits{.captionBudget = 1 << 20} : WalkLimits{});
        ++files;
    }
    EXPECT_GT(files, 300);
}

TEST(DumpPipelines, TrickyTextsDumpAlike) {
    const std::string longValue = [] {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text +=
                "\xC3\xA9\xF0\x9F\x98\x80"
                "a\\u00e9\\ud83d\\ude00";
        }
        return text;
    }();
    const std::vector<std::string> texts = {
        // Names and values beyond ASCII, of two, three and four bytes.
        R"({"naïve":"café","日本":{"ключ":"значение","€":[1,"ü"]}})",
        "{\"\xF0\x9F\x98\x80\":\"\xF0\x9F\x8E\x89x\",\"a\":[\"\xF0\x9D\x84\x9E\"],"
        "\"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\":{\"\xC3\xA9\":{\"x\":[{\"y\":1}]}}}",
        "[\"" + longValue + "\",\"" + longValue + "\"]",
        // Escapes: paired and lone surrogates, a pair split between name and value.
        R"({"\u00e9":"\u20ac","p":"\ud83d\ude00","lone":"\ud800x","low":"\udc00"})",
        R"({"end\ud83d":"\ude00","twice":"\ud83d\ud83d\ude00","back":"\ude00\ud83d"})",
        R"({"\ud83d":{"\ude00":1},"q":"\"\\\/\b\f\n\r\t\u0000\u2028"})",
        R"(["\ud83d)"
        "\xF0\x9F\x98\x80"
        R"(", "\ud83d\u0041", "\u0041\ude00"])",
        // Errors on lines holding characters beyond ASCII before them.
        "{\"\xC3\xA9\": 1,\n\"\xC3\xBC\xF0\x9F\x98\x80\": [1, 2 x]}",
        "[\"ab\xF0\x9F\x98\x80"
        "c\", tru]",
        "{\"a\xF0\x9F\x98\x80\":1}}",
        "[\xF0\x9F\x98\x80]",
        "[\xC3\xA9]",
        "{\xF0\x9F\x98\x80:1}",
        "{\"a\":1 \xC3\xA9}",
        "[\"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\", x]",
        "[\"\xE2\x82\xAC\\q\"]",
        "{\"a\":\"\xC3\xA9\\u12G4\"}",
        // Line ends: CR, LF and CR LF, before errors and values.
        "{\r\n\"a\": 1,\r\"b\": \"\xC3\xA9\",\n\"c\": 2\r\n}",
        "[\"\xC3\xA9\"\r\n\r\n  \xC3\xA9 x]",
        "[1,\r\r\n\n\r\"\xF0\x9F\x98\x80\",\r\n\xF0\x9F\x98\x80]",
        "\r\n\r\n",
        // Numbers and the other scalars.
        "[1.5, -0.03125, 1e300, 123456.78901, NaN, Infinity, -Infinity, 1e15, 0x1F, -0,"
        " 9223372036854775808, 1E-400, true, false, null, undefined]",
        "{\"\xC3\xA9\": 1.25, \"n\": -2147483649}",
        // The reader's leniencies around text beyond ASCII.
        "/* \xC3\xA9 */ {\"a\": // \xC3\xBC\n 1, na\xC3\xAFve: 'caf\xC3\xA9'}",
        "{\"d\": new Date(1, \"\xC3\xA9\"), \"e\": [1,]}",
        "{n\xC3\xA4me: 1}",
        // Endings: quiet, cut inside a string, after the root.
        "{\"a\":[1,{\"b\":\"\xC3\xA9\"",
        "{\"a\":[1,{\"b\":\"\xC3\xA9",
        "{\"a\":1} {\"\xC3\xA9\":2}",
        "\"\xF0\x9F\x98\x80\"",
        "",
        " \t ",
        // Invalid UTF-8 early, late, and a last character cut short.
        "\xC3(",
        "[\"\xC3\xA9\", \"\xED\xA0\x80\"]",
        "[" + std::string(200, ' ') + "1, \"\xC3\xA9\", 2, \xFF 3]",
        "{\"a\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20],\"b\":\"x\xC0\xAF\"}",
        "[\"\xC3\xA9\xC3",
        "{\"a\":1}\xE2\x82",
        "[1, 2, 3]\xF0\x9F\x98",
        // Marks: UTF-8, cut, alone, and UTF-16 either way.
        "\xEF\xBB\xBF{\"\xC3\xA9\":1}",
        "\xEF\xBB\xBF",
        "\xEF\xBB",
        "\xEF\xBB\xBF\xEF\xBB\xBF[1]",
        "\xFF\xFE{\0\"\0\xE9\0\"\0:\0\x31\0}\0"s,
        "\xFE\xFF\0[\0\"\xD8\x3D\xDE\x00\0\"\0]"s,
        "\xFF\xFE[\0\x31\0]"s,
        "\xFF[1]",
        "\xFE",
    };
    TempFile file;
    for (const std::string& text : texts) {
        expectSameDumps(file.write(text), smallBlocks(), testing::PrintToString(text));
    }
}

// Random documents of pieces that matter to the two ways of reading, cut into blocks of
// random sizes: marks, characters of every length, escapes, line ends, comments, lenient
// syntax and invalid bytes, where a block boundary may fall anywhere among them.
TEST(DumpPipelines, RandomTextsDumpAlike) {
    const std::vector<std::string> pieces = {
        "{",
        "}",
        "[",
        "]",
        ",",
        ":",
        "\"",
        "'",
        " ",
        "\t",
        "\r",
        "\n",
        "\r\n",
        "a",
        "1",
        "-",
        ".5",
        "e3",
        "0x1F",
        "true",
        "null",
        "NaN",
        "-Infinity",
        "/*",
        "*/",
        "//",
        "new Date(",
        ")",
        "\\",
        "\\u",
        "\\ud83d",
        "\\ude00",
        "00e9",
        "\\n",
        "\xC3\xA9",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF",
        "\xE2\x80\xA8",
        "\xC2\x85",
        "\x80",
        "\xC3",
        "\xF0\x9F",
        "\xED\xA0\x80",
        "{\"k\xC3\xA9\":",
        "[\"\xF0\x9F\x98\x80\",",
        "\"na\xC3\xAFve\":\"caf\xC3\xA9\"",
        "{\"a\":[1,2.5,\"s\",null,true]},",
    };
    std::mt19937 random(20261215);
    TempFile file;
    for (int round = 0; round < 600; ++round) {
        std::string text;
        // Mostly whole documents, so that many reach far before they stop.
        const bool wrapped = random() % 2 == 0;
        if (wrapped) {
            text += "[";
        }
        const int count = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            text += random() % 3 == 0 ? pieces[random() % pieces.size()]
                                      : pieces[pieces.size() - 1 - random() % 4];
        }
        if (wrapped && random() % 2 == 0) {
            text += "{}]";
        }
        const std::size_t blockSize = 1 + random() % 9;
        expectSameDumps(file.write(text), {blockSize}, testing::PrintToString(text));
    }
}

// Captions are charged in UTF-16 units, so a document over the budget stops at the same
// node read either way, whatever its names hold.
TEST(DumpPipelines, CaptionBudgetStopsAtTheSameNode) {
    std::string nested;
    for (int i = 0; i < 30; ++i) {
        nested += i % 3 == 0   ? "{\"\xF0\x9F\x98\x80\":"
                  : i % 3 == 1 ? "{\"\xC3\xA9x\":"
                               : "{\"ab\":";
    }
    nested += "1" + std::string(30, '}');
    // Names of every length up to past sixteen bytes, with their one character beyond
    // ASCII at the start, in the middle or at the end.
    std::string flat = "{";
    for (std::size_t length = 0; length <= 18; ++length) {
        for (const std::size_t at : {std::size_t{0}, length / 2, length}) {
            std::string name(length, 'n');
            name.insert(at, length % 2 == 0 ? "\xF0\x9F\x98\x80" : "\xC3\xA9");
            flat += "\"" + name + "\":" + std::to_string(length) + ",";
        }
    }
    flat += "\"ab\":{\"abcdef\":{\"\xE2\x82\xAC\":1}}}";
    TempFile file;
    for (const std::string& text : {nested, flat}) {
        for (std::size_t budget = 0; budget < 500; ++budget) {
            expectSameDumps(file.write(text), {5, BlockFeed::kDefaultBlockSize},
                            testing::PrintToString(text) + ", budget " + std::to_string(budget),
                            WalkLimits{.captionBudget = budget});
        }
    }
}

}  // namespace
}  // namespace tarvo
