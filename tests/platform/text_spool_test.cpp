// Keeping a text on disk: it reads back whole, by as many readers as want it, from a file
// with no name in its folder that goes with the spool; where there is no folder to take it,
// or no room, nothing is kept. Where the program's folder for such files is.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/cache_folder.h"
#include "platform/text/text_spool.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

TEST(TextSpool, ReadsBackWhatWasAppendedAndLeavesNoFile) {
    const TempFolder folder;
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "{\"n\": " + std::to_string(i) + "},\n";
    }
    std::string path;
    {
        const std::unique_ptr<TextSpool> spool = TextSpool::make(folder.path().string(), 0);
        ASSERT_TRUE(spool);
        for (std::size_t at = 0; at < text.size(); at += 65536) {
            ASSERT_TRUE(spool->append(std::string_view(text).substr(at, 65536)));
        }
        EXPECT_EQ(spool->size(), text.size());
        path = spool->path();
        // Two readers at once, each from the start.
        std::ifstream first(path, std::ios::binary);
        std::ifstream second(path, std::ios::binary);
        char firstBytes[5] = {};
        first.read(firstBytes, 4);
        EXPECT_EQ(std::string(firstBytes), text.substr(0, 4));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), text);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TextSpool, NothingIsKeptWithoutAFolderOrRoom) {
    const TempFolder folder;
    const std::string file = folder.write("file", "x");
    EXPECT_FALSE(TextSpool::make(""));
    EXPECT_FALSE(TextSpool::make((folder.path() / "missing").string()));
    EXPECT_FALSE(TextSpool::make(file));
    EXPECT_FALSE(TextSpool::make(file + "/below"));
    // A disk never has this much room to leave free.
    const std::unique_ptr<TextSpool> spool =
        TextSpool::make(folder.path().string(), UINT64_MAX / 2);
    ASSERT_TRUE(spool);
    EXPECT_FALSE(spool->append("[1]"));
}

TEST(CacheFolder, IsMadeInTheUsersCacheFolder) {
    const TempFolder folder;
    const std::string home = (folder.path() / "home").string();
    const std::string cache = (folder.path() / "cache").string();
    const std::string belowFile = folder.write("file", "x") + "/cache";
    struct Case {
        const char* name;
        const char* cacheHome;
        std::string expected;
    };
    const Case cases[] = {
        {"$XDG_CACHE_HOME", cache.c_str(), cache + "/tarvo"},
        {"no $XDG_CACHE_HOME", nullptr, home + "/.cache/tarvo"},
        {"an empty $XDG_CACHE_HOME", "", home + "/.cache/tarvo"},
        {"a relative $XDG_CACHE_HOME", "cache", home + "/.cache/tarvo"},
        {"no folder can be made there", belowFile.c_str(), ""},
    };
    const ScopedVariable homeVariable("HOME", home.c_str());
    for (const Case& test : cases) {
        const ScopedVariable cacheVariable("XDG_CACHE_HOME", test.cacheHome);
        EXPECT_EQ(cacheFolder(), test.expected) << test.name;
        if (!test.expected.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(test.expected)) << test.name;
        }
    }
    const ScopedVariable noHome("HOME", nullptr);
    const ScopedVariable noCache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(cacheFolder(), "");
}

}  // namespace
}  // namespace tarvo
