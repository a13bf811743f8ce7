// Keeping a stream in a temporary file: all of it, across blocks and pauses; the file goes
// with the spool; a stream that sends nothing can be left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/text/spool_file.h"

namespace tarvo {
namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        closeWriter();
        ::close(ends[0]);
    }
    void write(const std::string& bytes) {
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void closeWriter() {
        if (ends[1] >= 0) {
            ::close(ends[1]);
            ends[1] = -1;
        }
    }
    int ends[2] = {-1, -1};
};

TEST(SpoolFile, KeepsAllTheStreamGaveUntilItGoes) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(i * 7 + i / 1000);
        }
        Pipe pipe;
        // The writer pauses halfway, so the spool waits for more more than once.
        std::thread writer([&] {
            pipe.write(bytes.substr(0, size / 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            pipe.write(bytes.substr(size / 2));
            pipe.closeWriter();
        });
        std::string path;
        {
            const SpoolFile spool(pipe.ends[0], {});
            writer.join();
            path = spool.path();
            EXPECT_EQ(spool.size(), size);
            EXPECT_TRUE(contents(path) == bytes) << size;
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << size;
    }
}

// A stream whose writer never ends it is left when `waiting` raises, and nothing stays.
TEST(SpoolFile, AStreamThatSendsNothingCanBeLeft) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("spool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    Pipe pipe;
    pipe.write("{\"a\":");
    int waits = 0;
    std::uint64_t lastKept = 0;
    EXPECT_THROW(SpoolFile(pipe.ends[0],
                           [&waits, &lastKept](std::uint64_t kept) {
                               lastKept = kept;
                               if (++waits == 3) {
                                   throw std::runtime_error("left");
                               }
                           }),
                 std::runtime_error);
    EXPECT_EQ(waits, 3);
    // It was told what was kept.
    EXPECT_EQ(lastKept, 5u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    ::unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tarvo
