// Replays the fuzz seeds, the inputs that once broke the walk, and the JSONTestSuite cases
// through the fuzz targets' checks, so every build checks them, not only fuzz builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/strict_check.h"
#include "tests/fuzz/walk_check.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(__FILE__).parent_path().parent_path() / "fuzz";

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs both checks over every file of `dir` and returns how many there were.
int replay(const fs::path& dir) {
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README") {
            continue;
        }
        tarvo::fuzz::currentInput = entry.path().string();
        const std::string bytes = readBytes(entry.path());
        tarvo::fuzz::checkWalk(bytes);
        tarvo::fuzz::checkStrict(bytes);
        ++files;
    }
    tarvo::fuzz::currentInput.clear();
    return files;
}

TEST(FuzzCorpus, SeedsKeepTheWalkInvariants) {
    EXPECT_GT(replay(kFuzzDir / "corpus"), 0);
}

TEST(FuzzCorpus, RegressionsKeepTheWalkInvariants) {
    replay(kFuzzDir / "regressions");
}

TEST(FuzzCorpus, JsonTestSuiteKeepsTheWalkInvariants) {
    const fs::path suite = fs::path(TARVO_TESTDATA_DIR) / "JSONTestSuite";
    ASSERT_TRUE(fs::is_directory(suite)) << "no JSONTestSuite at " << suite;
    EXPECT_GT(replay(suite), 0);
}

}  // namespace
