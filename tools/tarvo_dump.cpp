// tarvo-dump: the viewer's walk without the window. Prints the listing (or, with --tree,
// the tree) of a JSON file as UTF-8, streaming, so any size of file can be dumped.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "convert/node_texts.h"
#include "convert/token_walk.h"
#include "convert/walk_end.h"
#include "platform/error_text.h"
#include "platform/json/json_reader.h"
#include "platform/text/stream_reader.h"
#include "platform/text/utf8_writer.h"
#include "tools/one_line.h"

namespace {

using namespace tarvo;

constexpr const char* kUsage =
    "usage: tarvo-dump [--tree] FILE   (FILE - reads standard input), or tarvo-dump --version\n";

// Output lost on the way out: reported, never taken for success.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void raiseWriteError() {
    const int error = errno;
    throw EWriteError(std::string("Cannot write the output. ") + std::strerror(error));
}

// Writes `bytes` to stdout and flushes it. A closed pipe still ends the program by its
// signal, quietly.
void writeOut(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        raiseWriteError();
    }
}

// The output, encoded to UTF-8 as it is put together and written in large pieces, so that
// neither a line nor the output is ever held whole.
class Output {
public:
    Output() : writer_(writeOut) {}
    Utf8Writer& writer() { return writer_; }
    void lineDone() { writer_.write('\n'); }
    void flush() { writer_.flush(); }

private:
    Utf8Writer writer_;
};

// Puts a line's pieces (node_texts.h) to the output.
struct PutTo {
    Utf8Writer& out;
    void operator()(std::u16string_view piece) const { out.write(piece); }
};

// The listing: a section line per object with a path, a key line per value.
class ListingPrinter final : public TreeSink {
public:
    explicit ListingPrinter(Output& out) : out_(out) {}
    void objectNode(const ObjectStep& step) override {
        if (!step.path.empty()) {
            putSectionLine(PutTo{out_.writer()}, step.path);
            out_.lineDone();
        }
    }
    void valueNode(const ValueStep& step) override {
        putKeyLine(PutTo{out_.writer()}, step.name, step.text, step.kind);
        out_.lineDone();
    }
    void finish() override { out_.flush(); }

private:
    Output& out_;
};

// The tree: a line per node in creation order, indented two spaces per level, with the
// icon index before the caption.
class TreePrinter final : public TreeSink {
public:
    explicit TreePrinter(Output& out) : out_(out) {}
    void objectNode(const ObjectStep& step) override {
        startLine(step.depth, kIconObject);
        out_.writer().write(step.caption);
        out_.lineDone();
    }
    void valueNode(const ValueStep& step) override {
        startLine(step.depth, kindIcon(step.kind));
        putValueCaption(PutTo{out_.writer()}, step.name, step.text, step.kind);
        out_.lineDone();
    }
    void finish() override { out_.flush(); }

private:
    void startLine(std::uint32_t depth, int icon) {
        out_.writer().write(' ', 2 * std::size_t{depth});
        out_.writer().write(static_cast<char>('0' + icon));
        out_.writer().write(' ');
    }
    Output& out_;
};

// Reports on one line of stderr.
int fail(int status, const std::string& message) {
    std::fprintf(stderr, "tarvo-dump: %s\n", oneLine(message).c_str());
    return status;
}

// Says where the file stops being text, so the place can be found with a byte editor.
std::string encodingErrorText(const EEncodingError& e) {
    std::string text = errorBoxText(e.what());
    if (const auto offset = e.ByteOffset()) {
        text += " The first invalid byte is at offset " + std::to_string(*offset) + ".";
    }
    return text;
}

int run(int argc, char** argv) {
    bool tree = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            writeOut(kUsage);
            return 0;
        }
        if (arg == "--version") {
            writeOut("tarvo-dump " TARVO_VERSION "\n");
            return 0;
        }
        if (arg == "--tree") {
            tree = true;
        } else if (file == nullptr && (arg == "-" || !arg.starts_with("-"))) {
            file = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (file == nullptr) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::unique_ptr<TStreamReader> text;
    try {
        text = std::strcmp(file, "-") == 0 ? std::make_unique<TStreamReader>(STDIN_FILENO)
                                           : std::make_unique<TStreamReader>(file);
    } catch (const Exception& e) {
        return fail(2, errorBoxText(e.what()));
    }

    Output out;
    ListingPrinter listing(out);
    TreePrinter treePrinter(out);
    TreeSink& sink = tree ? static_cast<TreeSink&>(treePrinter) : listing;
    TJsonTextReader json(*text);
    try {
        walkTokens(json, sink);
    } catch (const EEncodingError& e) {
        return fail(2, encodingErrorText(e));
    } catch (const EWriteError&) {
        throw;  // reported as every failed write is
    } catch (const Exception& e) {
        return fail(1, e.what());
    }
    // Ending inside open containers is no error, but the user should know the rest is
    // missing.
    if (const std::string notice = walkEndNotice(walkEndOf(json)); !notice.empty()) {
        fail(0, notice);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const EWriteError& e) {
        return fail(2, errorBoxText(e.what()));
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }
}
