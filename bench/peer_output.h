#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::bench {

// "path = value" lines gathered into large writes to standard output, so the peers pay for
// formatting their output as tarvo-dump does, not for a system call per line.
class PeerOutput {
public:
    ~PeerOutput() { flush(); }
    PeerOutput() = default;
    PeerOutput(const PeerOutput&) = delete;
    PeerOutput& operator=(const PeerOutput&) = delete;

    void line(std::string_view path, std::string_view value) {
        buffer_ += path;
        buffer_ += " = ";
        buffer_ += value;
        buffer_ += '\n';
        if (buffer_.size() >= kFlushAt) {
            flush();
        }
    }
    void integer(std::string_view path, std::int64_t value) {
        char text[24];
        line(path, std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr));
    }
    void unsignedInteger(std::string_view path, std::uint64_t value) {
        char text[24];
        line(path, std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr));
    }
    void real(std::string_view path, double value) {
        char text[32];
        line(path, std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr));
    }
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    std::string buffer_;
};

// The path of the current value, kept incrementally: "a.b[2].c". Each open container
// remembers where its own path ends, so moving to the next member or element only
// truncates and appends.
class PeerPath {
public:
    std::string_view text() const { return text_; }

    // Before every value: inside an array, the value is the next element.
    void value() {
        if (!levels_.empty() && levels_.back().array) {
            Level& level = levels_.back();
            text_.resize(level.base);
            text_ += '[';
            char digits[24];
            text_.append(digits, std::to_chars(digits, digits + sizeof digits, level.index).ptr);
            text_ += ']';
            ++level.index;
        }
    }
    void key(std::string_view name) {
        text_.resize(levels_.back().base);
        if (!text_.empty()) {
            text_ += '.';
        }
        text_ += name;
    }
    void open(bool array) { levels_.push_back({text_.size(), array, 0}); }
    void close() {
        text_.resize(levels_.back().base);
        levels_.pop_back();
    }

private:
    struct Level {
        std::size_t base;
        bool array;
        std::uint64_t index;
    };
    std::string text_;
    std::vector<Level> levels_;
};

}  // namespace tarvo::bench
