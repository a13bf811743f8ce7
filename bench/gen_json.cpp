// tarvo-gen: writes a deterministic, realistic JSON document of a given size for the
// benchmarks and the side-by-side comparison with other JSON tools.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bench/json_generator.h"

namespace {

// Printed to stdout for --help and to stderr before exiting with 2 on a bad command line.
constexpr const char* kUsage =
    "usage: tarvo-gen [--seed N] [--compact] [--lines | --array] SIZE_MB [OUT]   (OUT - or none: "
    "standard output; --lines: the records alone, one a line, compact; --array: the same "
    "records as one compact root array)\n";

// The whole text must be a number: empty text, a sign, trailing characters ("12x") or a value past
// 2^64-1 all return false.
bool parseNumber(std::string_view text, std::uint64_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    tarvo::bench::GeneratorOptions options;
    std::uint64_t megabytes = 0;
    const char* outPath = nullptr;
    bool haveSize = false;
    // Options may come before, between or after the positional arguments. The first positional
    // argument that parses as a number above 0 is SIZE_MB, and the one after it is OUT. A
    // non-numeric argument before SIZE_MB, "0", or a third positional argument prints the usage
    // and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--seed" && i + 1 < argc && parseNumber(argv[i + 1], options.seed)) {
            ++i;
        } else if (arg == "--compact") {
            options.pretty = false;
        } else if (arg == "--lines" || arg == "--array") {
            options.pretty = false;
            options.shape = arg == "--lines" ? tarvo::bench::GeneratedShape::Lines
                                             : tarvo::bench::GeneratedShape::Array;
        } else if (!haveSize && parseNumber(arg, megabytes) && megabytes > 0) {
            haveSize = true;
        } else if (haveSize && outPath == nullptr) {
            outPath = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!haveSize) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Megabytes are decimal: 10 gives a target of 10'000'000 bytes.
    options.targetBytes = megabytes * 1'000'000;

    const bool toStdout = outPath == nullptr || std::strcmp(outPath, "-") == 0;
    // Binary mode writes the generator's bytes unchanged.
    std::FILE* out = toStdout ? stdout : std::fopen(outPath, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "tarvo-gen: cannot create %s: %s\n", outPath, std::strerror(errno));
        return 2;
    }
    bool failed = false;
    const tarvo::bench::GeneratorStats stats =
        tarvo::bench::generateJson(options, [&](std::string_view piece) {
            // After a short write, later pieces are no longer written and `failed` stays true.
            failed = failed || std::fwrite(piece.data(), 1, piece.size(), out) != piece.size();
        });
    // fflush is called before `failed` is tested, so the stream is flushed, and a file is closed,
    // even after a failed write.
    failed = std::fflush(out) != 0 || failed;
    if (!toStdout) {
        failed = std::fclose(out) != 0 || failed;
    }
    if (failed) {
        std::fprintf(stderr, "tarvo-gen: cannot write the document: %s\n", std::strerror(errno));
        return 2;
    }
    // The counts go to stderr so that stdout carries only the document.
    std::fprintf(stderr,
                 "tarvo-gen: %llu bytes, %llu scalars, %llu objects, %llu arrays, depth %u\n",
                 static_cast<unsigned long long>(stats.bytes),
                 static_cast<unsigned long long>(stats.scalars),
                 static_cast<unsigned long long>(stats.objects),
                 static_cast<unsigned long long>(stats.arrays), stats.maxDepth);
    return 0;
}
