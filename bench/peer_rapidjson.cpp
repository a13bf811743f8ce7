// peer-rapidjson: streams a JSON file through RapidJSON's SAX reader, lenient (comments,
// NaN and Infinity, trailing commas) with correctly rounded doubles as tarvo-dump reads
// them, and writes "path = value" for every scalar.

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <cstdio>
#include <string_view>

#include "bench/peer_output.h"

namespace {

using tarvo::bench::PeerOutput;
using tarvo::bench::PeerPath;

// RapidJSON SAX handler. Every scalar and every container start first calls path_.value(), so
// inside an array it takes the next [index]. Key replaces the last member name, and each close
// cuts the path back to where its container began.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
    explicit Handler(PeerOutput& out) : out_(out) {}

    bool Null() { return scalar("null"); }
    bool Bool(bool value) { return scalar(value ? "true" : "false"); }
    bool Int(int value) { return Int64(value); }
    // A 32-bit unsigned value fits in std::int64_t, so it prints through the signed path.
    bool Uint(unsigned value) { return Int64(value); }
    bool Int64(std::int64_t value) {
        path_.value();
        out_.integer(path_.text(), value);
        return true;
    }
    bool Uint64(std::uint64_t value) {
        path_.value();
        out_.unsignedInteger(path_.text(), value);
        return true;
    }
    bool Double(double value) {
        path_.value();
        out_.real(path_.text(), value);
        return true;
    }
    // The string is written out at once, so the copy flag does not matter.
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return scalar(std::string_view(text, length));
    }
    bool StartObject() { return open(false); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        path_.key(std::string_view(text, length));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    bool scalar(std::string_view text) {
        path_.value();
        out_.line(path_.text(), text);
        return true;
    }
    bool open(bool array) {
        // The container takes its own index first, so its base already ends in "[i]" and its
        // members read as "a[2].b".
        path_.value();
        path_.open(array);
        return true;
    }
    bool close() {
        path_.close();
        return true;
    }

    PeerOutput& out_;
    PeerPath path_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: peer-rapidjson FILE\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror("peer-rapidjson");
        return 2;
    }
    // Static, so the 64 KB read buffer is not on the stack.
    static char block[1 << 16];
    rapidjson::FileReadStream stream(file, block, sizeof block);
    PeerOutput out;
    Handler handler(out);
    rapidjson::Reader reader;
    constexpr unsigned kLenient = rapidjson::kParseCommentsFlag | rapidjson::kParseNanAndInfFlag |
                                  rapidjson::kParseTrailingCommasFlag |
                                  rapidjson::kParseFullPrecisionFlag;
    // Every handler method returns true, so parsing stops only on malformed input; result then
    // carries the error code and byte offset.
    const rapidjson::ParseResult result = reader.Parse<kLenient>(stream, handler);
    // Closed only after Parse, since the stream reads from the file while parsing goes on.
    std::fclose(file);
    if (result.IsError()) {
        // Writes out the lines produced before the error ahead of the message.
        out.flush();
        std::fprintf(stderr, "peer-rapidjson: %s at byte %zu\n",
                     rapidjson::GetParseError_En(result.Code()), result.Offset());
        return 1;
    }
    return 0;
}
