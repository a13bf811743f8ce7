#pragma once

// Checks of the whole walk over arbitrary bytes, shared by the fuzz targets and the replay
// of their corpora in the tools tests. A broken invariant prints what broke and aborts, so
// the fuzzer keeps the input and a test run stops at the first fault.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/node_texts.h"
#include "convert/token_walk.h"
#include "platform/json/json_reader.h"
#include "platform/text/block_feed.h"
#include "platform/text/file_text.h"
#include "platform/text/stream_reader.h"
#include "platform/text/string_reader.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_text.h"

namespace tarvo::fuzz {

// The input being checked, named in the report of a broken invariant when it is a file.
inline std::string currentInput;

[[noreturn]] inline void broken(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "walk check failed: %s %.*s (input: %s)\n", what,
                 static_cast<int>(detail.size()), detail.data(), currentInput.c_str());
    std::abort();
}

inline void require(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) {
        broken(what, detail);
    }
}

inline std::string ascii(std::u16string_view s) {
    std::string out;
    for (const char16_t c : s) {
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return out;
}

// One scalar as the reader gave it: where, which kind, and its value.
struct Scalar {
    std::u16string path;
    TJsonToken token;
    TValue value;
};

// Passes the tokens of another reader through unchanged and remembers the current one, so
// a sink can check each step against the token that caused it.
class WatchingReader final : public TJsonReader {
public:
    explicit WatchingReader(TJsonReader& inner) : inner_(inner) {}

    bool Read() override {
        const bool more = inner_.Read();
        token_ = inner_.TokenType();
        value_ = inner_.Value();
        path_ = inner_.Path();
        require(more == (token_ != TJsonToken::None), "Read() and TokenType() disagree");
        if (token_ == TJsonToken::EndObject) {
            ++pendingEnds;
        }
        if (isScalar(token_)) {
            scalars.push_back({path_, token_, value_});
        }
        return more;
    }
    std::u16string_view Path() const override { return path_; }
    std::size_t Depth() const override { return inner_.Depth(); }
    std::u16string_view Written() const override { return inner_.Written(); }

    static bool isScalar(TJsonToken t) {
        return t == TJsonToken::Integer || t == TJsonToken::Float || t == TJsonToken::String ||
               t == TJsonToken::Boolean || t == TJsonToken::Null;
    }

    // EndObject tokens read since the sink last looked: each closes the innermost object.
    std::size_t pendingEnds = 0;
    std::vector<Scalar> scalars;

private:
    TJsonReader& inner_;
    std::u16string path_;
};

// The kind and, where it is exact, the value text a scalar must have, with the suffix the
// kind is shown with.
inline void checkValueText(TJsonToken token, const TValue& value, std::u16string_view text,
                           ValueKind kind) {
    const auto is = [&](std::u16string_view want) {
        require(text == want, "value text", ascii(text) + " != " + ascii(want));
    };
    const auto shown = [&](ValueKind want, std::u16string_view suffix, int icon) {
        require(kind == want, "value kind");
        require(kindSuffix(kind) == suffix, "kind suffix", ascii(kindSuffix(kind)));
        require(kindIcon(kind) == icon, "kind icon");
    };
    switch (token) {
        case TJsonToken::Integer: {
            shown(ValueKind::Integer, u" (integer)", kIconNumber);
            const std::string digits = std::to_string(value.AsInt64());
            is(std::u16string(digits.begin(), digits.end()));
            break;
        }
        case TJsonToken::Float:
            shown(ValueKind::Float, u" (float)", kIconNumber);
            break;
        case TJsonToken::String:
            shown(ValueKind::String, u" (string)", kIconString);
            is(value.AsString());
            break;
        case TJsonToken::Boolean:
            shown(ValueKind::Boolean, u" (bool)", kIconNumber);
            is(value.AsBoolean() ? u"-1" : u"0");
            break;
        case TJsonToken::Null:
            shown(ValueKind::Null, u"", kIconNull);
            is(u"null");
            break;
        default:
            broken("a value node for a token that is not a scalar");
    }
}

// Checks every step against the reader's current token and an open-object stack kept
// apart from the walk's, and records the steps as lines for comparing two walks.
class CheckingSink final : public TreeSink {
public:
    CheckingSink(WatchingReader& reader, const WalkLimits& limits)
        : reader_(reader), limits_(limits) {}

    void objectNode(const ObjectStep& step) override {
        require(finished_ == 0, "a step after finish()");
        require(reader_.TokenType() == TJsonToken::StartObject, "object node not at StartObject");
        popEnded();
        const std::u16string_view path = reader_.Path();
        require(step.path == path, "object path", ascii(step.path) + " != " + ascii(path));
        require(step.depth == open_.size(), "object depth");
        if (open_.empty()) {
            require(step.parent == kNoParent, "root object with a parent");
            require(step.caption == kRootCaption, "root caption", ascii(step.caption));
        } else {
            require(step.parent == open_.back().id, "object parent is not the open object");
            require(step.caption == path, "object caption is not its path");
        }
        if (!step.path.empty()) {
            std::u16string line;
            appendSectionLine(line, step.path);
            listing.push_back(line);
        }
        charge(step.caption.size());
        open_.push_back({nextId_, std::u16string(step.caption), step.parent == kNoParent});
        record(u"O", step.parent, step.depth, step.caption);
    }

    void valueNode(const ValueStep& step) override {
        require(finished_ == 0, "a step after finish()");
        popEnded();
        require(step.depth == open_.size(), "value depth");
        checkValueText(reader_.TokenType(), reader_.Value(), step.text, step.kind);
        const std::u16string_view path = reader_.Path();
        std::u16string_view name = path;
        if (open_.empty()) {
            require(step.parent == kNoParent, "value with a parent outside every object");
        } else {
            const Open& parent = open_.back();
            require(step.parent == parent.id, "value parent is not the open object");
            const std::u16string joined = parent.caption + u".";
            if (!parent.root && !parent.caption.empty() && path.starts_with(joined)) {
                name = path.substr(joined.size());
            }
        }
        require(step.name == name, "value name", ascii(step.name) + " != " + ascii(name));
        std::u16string line;
        appendKeyLine(line, step.name, step.text, step.kind);
        listing.push_back(line);
        charge(step.name.size());
        record(u"V" + std::u16string(1, static_cast<char16_t>(u'0' + kindIcon(step.kind))),
               step.parent, step.depth, line);
    }

    void finish() override { ++finished_; }

    int finished() const { return finished_; }

    // Steps as text lines, one per node, in creation order.
    std::vector<std::u16string> steps;
    std::vector<std::u16string> listing;

private:
    struct Open {
        NodeId id;
        std::u16string caption;
        bool root;
    };

    // The walk pops an object at its EndObject, which no step reports.
    void popEnded() {
        for (; reader_.pendingEnds > 0; --reader_.pendingEnds) {
            require(!open_.empty(), "EndObject with no open object");
            open_.pop_back();
        }
    }

    void charge(std::size_t units) {
        charged_ += units;
        const std::size_t grown = limits_.captionUnitsPerNode * (std::size_t{nextId_} + 1);
        require(charged_ <= limits_.captionBudget || charged_ - limits_.captionBudget <= grown,
                "a step past the caption budget");
    }

    void record(std::u16string kind, NodeId parent, std::uint32_t depth, std::u16string_view text) {
        require(steps.size() == nextId_, "node ids out of step");
        const std::string p = parent == kNoParent ? "-" : std::to_string(parent);
        const std::string d = std::to_string(depth);
        kind += u' ';
        kind.append(p.begin(), p.end());
        kind += u' ';
        kind.append(d.begin(), d.end());
        kind += u' ';
        kind += text;
        steps.push_back(std::move(kind));
        ++nextId_;
    }

    WatchingReader& reader_;
    const WalkLimits& limits_;
    std::vector<Open> open_;
    NodeId nextId_ = 0;
    std::size_t charged_ = 0;
    int finished_ = 0;
};

// What one walk gave: its steps and how it ended.
struct WalkOutcome {
    std::vector<std::u16string> steps;
    std::vector<Scalar> scalars;
    std::optional<std::string> error;  // the message, when the walk ended by an error
};

inline WalkOutcome checkedWalk(TJsonReader& reader, const WalkLimits& limits) {
    WatchingReader watching(reader);
    CheckingSink sink(watching, limits);
    WalkOutcome outcome;
    try {
        walkTokens(watching, sink, limits);
    } catch (const Exception& e) {
        outcome.error = e.what();
    }
    require(sink.finished() == 1, "finish() did not run exactly once");
    outcome.steps = std::move(sink.steps);
    outcome.scalars = std::move(watching.scalars);
    return outcome;
}

// A small budget, so the fuzzer reaches the budget's end of the walk with small inputs.
inline WalkLimits fuzzLimits() {
    WalkLimits limits;
    limits.captionBudget = std::size_t{1} << 16;
    return limits;
}

// A file in memory holding `bytes`, open for reading from its start.
inline int memoryFile(std::string_view bytes) {
    const int fd = memfd_create("fuzz-input", 0);
    require(fd >= 0, "memfd_create");
    require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "write to memfd");
    require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    return fd;
}

// The walk over a file read a few bytes at a time, as tarvo-dump reads one.
inline WalkOutcome streamWalk(std::string_view bytes, std::size_t blockSize, TextForm form) {
    const int fd = memoryFile(bytes);
    WalkOutcome outcome;
    {
        TStreamReader text(fd, blockSize);
        TJsonTextReader reader(text, form);
        outcome = checkedWalk(reader, fuzzLimits());
    }
    close(fd);
    return outcome;
}

// What tarvo-dump printed and said, and its status.
struct DumpOutcome {
    std::string out;
    int status = 0;
    std::string message;
    std::vector<std::string> failedLines;
};

// The tree is printed with values as written, the listing as read: both ways are checked
// without a third dump.
inline DumpLook look(bool tree) {
    return {tree, tree};
}

// tarvo-dump's output for the bytes as a file, as it reads one (a UTF-8 file as its bytes),
// or decoded to UTF-16 whatever its form.
inline DumpOutcome dumpOutcome(std::string_view bytes, std::size_t blockSize, bool tree,
                               bool decoded, TextForm form) {
    const int fd = memoryFile(bytes);
    DumpOutcome outcome;
    {
        Utf8Writer writer([&outcome](std::string_view piece) { outcome.out += piece; }, 64);
        DumpEnd end;
        if (decoded) {
            TStreamReader text(fd, blockSize);
            TJsonTextReader reader(text, form);
            end = dumpTextReader(reader, look(tree), writer, fuzzLimits());
        } else {
            end = dumpFeed(BlockFeed(fd, blockSize), form, look(tree), writer, fuzzLimits());
        }
        outcome.status = end.status;
        outcome.message = std::move(end.message);
        outcome.failedLines = std::move(end.failedLines);
    }
    close(fd);
    return outcome;
}

// Reading a UTF-8 file as its bytes prints what decoding it prints, and ends the same way.
inline void checkDumpsAlike(std::string_view bytes, std::size_t blockSize, bool tree,
                            TextForm form) {
    const DumpOutcome asBytes = dumpOutcome(bytes, blockSize, tree, false, form);
    const DumpOutcome decoded = dumpOutcome(bytes, blockSize, tree, true, form);
    require(asBytes.out == decoded.out, "tarvo-dump printed otherwise reading bytes");
    require(asBytes.status == decoded.status && asBytes.message == decoded.message,
            "tarvo-dump ended otherwise reading bytes", asBytes.message + " / " + decoded.message);
    require(asBytes.failedLines == decoded.failedLines,
            "tarvo-dump told other failed lines reading bytes");
}

// Bytes as a file, as one document and as records: decoded whole and walked, then read
// through the stream reader in small blocks, which must give the same steps and end the
// same way; and dumped by tarvo-dump both ways.
inline void checkWalkAs(std::string_view bytes, TextForm form) {
    std::u16string text;
    bool decoded = true;
    try {
        text = decodeText(bytes);
    } catch (const EEncodingError&) {
        decoded = false;
    }
    const std::size_t blockSize = 1 + bytes.size() % 13;
    checkDumpsAlike(bytes, blockSize, bytes.size() % 2 == 1, form);
    if (!decoded) {
        require(streamWalk(bytes, blockSize, form).error.has_value(),
                "the stream reader took bytes that do not decode");
        return;
    }
    WalkOutcome whole;
    {
        TStringReader input(std::move(text));
        TJsonTextReader reader(input, form);
        whole = checkedWalk(reader, fuzzLimits());
    }
    const WalkOutcome streamed = streamWalk(bytes, blockSize, form);
    require(streamed.steps == whole.steps, "the stream reader gave other steps");
    require(streamed.error == whole.error, "the stream reader ended otherwise",
            streamed.error.value_or("(no error)") + " / " + whole.error.value_or("(no error)"));
}

inline void checkWalk(std::string_view bytes) {
    checkWalkAs(bytes, TextForm::Document);
    checkWalkAs(bytes, TextForm::Records);
}

}  // namespace tarvo::fuzz
