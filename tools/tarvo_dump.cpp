// tarvo-dump: the viewer's walk without the window. Prints the listing (or, with --tree,
// the tree, with --find the lines of the nodes the window's find would match, or with
// --summary the summary of its records) of a JSON file as UTF-8, streaming, so any size of
// file can be dumped.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/walk_end.h"
#include "model/find_options.h"
#include "model/node_matcher.h"
#include "platform/error_text.h"
#include "platform/json/text_form.h"
#include "platform/text/block_feed.h"
#include "platform/text/file_text.h"
#include "platform/text/spool_file.h"
#include "platform/text/utf8_writer.h"
#include "tools/dump_arrays.h"
#include "tools/dump_csv.h"
#include "tools/dump_find.h"
#include "tools/dump_printers.h"
#include "tools/dump_summary.h"
#include "tools/dump_text.h"
#include "tools/one_line.h"

namespace {

using namespace tarvo;

constexpr const char* kUsage =
    "usage: tarvo-dump [--lines] [[--tree] [--as-written] [--arrays] | --find TEXT [--names | "
    "--values] "
    "[--case] [--word] [--regex] | --summary [PATH] | --csv [PATH]] FILE   (FILE - reads "
    "standard input; "
    "--lines reads one value a line, as a FILE named .jsonl, .ndjson, .ldjson or .jsonlines is "
    "read; --as-written shows numbers and literals as the file writes them; --arrays shows "
    "each array as a node of its own, \"name [count]\", in the tree, the listing staying as "
    "it is), or tarvo-dump --version\n";

// --help: the usage line, then what --summary prints.
constexpr const char* kSummaryHelp =
    "--summary summarises records: the elements of the array at PATH (its path as the listing\n"
    "  shows it: features, data.items), without PATH those of the root array or the lines\n"
    "  read as records. It prints tab-separated values, a header and a line per member path\n"
    "  (user.name; tags[] for the elements of an array): path; present, the records that\n"
    "  have it; kinds, kind:count most common first; nulls; min and max, of numbers, else the\n"
    "  shortest and longest string's length in characters; distinct, exact up to 10000,\n"
    "  beyond that an estimate led by ~; top, the 5 most common values as value:count, as\n"
    "  the listing shows them, cut at 200 bytes with a closing \u2026. In path and top a\n"
    "  backslash, tab, line feed and carriage return are written \\\\, \\t, \\n and \\r,\n"
    "  and in top a comma \\,. Exits 1 when PATH names no array of records.\n"
    "--csv prints the same records as CSV (RFC 4180, UTF-8, CR LF line ends): a header of the\n"
    "  member paths, first seen first, then a line per record. A member of an object member\n"
    "  is flattened (user.name); an array, also an empty one, is a field of its JSON text.\n"
    "  Numbers and literals are as the file writes them (1.50, 0x1F, true, null); an absent\n"
    "  member, or undefined, is an empty field; a record that is no object is a field of\n"
    "  the column named \"\". Exits 1 when PATH names no array of records.\n";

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

// Reports on one line of stderr.
int fail(int status, const std::string& message) {
    std::fprintf(stderr, "tarvo-dump: %s\n", oneLine(message).c_str());
    return status;
}

int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Tells how a dump ended on stderr and gives its status.
int report(const DumpEnd& end) {
    for (const std::string& failure : end.failedLines) {
        fail(end.status, failure);
    }
    if (end.moreFailedLines != 0) {
        fail(end.status, moreRecordFailuresNotice(end.moreFailedLines));
    }
    if (!end.message.empty()) {
        fail(end.status, end.message);
    }
    return end.status;
}

// The CSV of the records in `file`, which is read twice: standard input is kept in a
// temporary file to be read again.
DumpEnd csvOf(const char* file, TextForm form, std::string_view arrayPath, Utf8Writer& out) {
    std::optional<SpoolFile> spool;
    try {
        if (std::strcmp(file, "-") == 0) {
            spool.emplace(STDIN_FILENO, [](std::uint64_t) {});
            file = spool->path().c_str();
        }
        BlockFeed{file};  // a file that cannot be opened is told as every dump tells it
    } catch (const Exception& e) {
        return {2, errorBoxText(e.what())};
    }
    return dumpCsv([file] { return BlockFeed(file); }, form, arrayPath, out);
}

int run(int argc, char** argv) {
    DumpLook look;
    bool lines = false;
    bool summary = false;
    bool csv = false;
    bool arrays = false;
    std::vector<const char*> operands;
    std::optional<std::string_view> find;
    bool names = false;
    bool values = false;
    bool findOption = false;
    FindOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            writeOut(kUsage);
            writeOut(kSummaryHelp);
            return 0;
        }
        if (arg == "--version") {
            writeOut("tarvo-dump " TARVO_VERSION "\n");
            return 0;
        }
        if (arg == "--tree") {
            look.tree = true;
        } else if (arg == "--as-written") {
            look.asWritten = true;
        } else if (arg == "--arrays") {
            arrays = true;
        } else if (arg == "--summary") {
            summary = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--lines") {
            lines = true;
        } else if (arg == "--find" && i + 1 < argc && !find) {
            find = argv[++i];
        } else if (arg == "--names" || arg == "--values" || arg == "--case" || arg == "--word" ||
                   arg == "--regex") {
            names = names || arg == "--names";
            values = values || arg == "--values";
            options.matchCase = options.matchCase || arg == "--case";
            options.wholeWord = options.wholeWord || arg == "--word";
            options.regex = options.regex || arg == "--regex";
            findOption = true;
        } else if (arg == "-" || !arg.starts_with("-")) {
            operands.push_back(argv[i]);
        } else {
            return usageError();
        }
    }
    // Only --summary and --csv take a PATH before the FILE.
    const bool records = summary || csv;
    const std::size_t operandsTaken = records ? 2 : 1;
    if (operands.empty() || operands.size() > operandsTaken || (findOption && !find) ||
        (find && look.tree) || (records && (look.tree || find || look.asWritten)) ||
        (summary && csv) || ((look.asWritten || arrays) && (find || records))) {
        return usageError();
    }
    const char* const file = operands.back();
    const std::string_view arrayPath = operands.size() == 2 ? operands.front() : "";
    // Both --names and --values look at both, as neither does.
    if (names != values) {
        options.scope = names ? FindScope::Names : FindScope::Values;
    }
    std::unique_ptr<const NodeMatcher> matcher;
    if (find) {
        try {
            matcher = makeNodeMatcher(decodeText(*find), options);
        } catch (const EEncodingError& e) {
            return fail(2, "The text to find is not valid UTF-8. " + encodingErrorText(e));
        } catch (const EFindPattern& e) {
            return fail(2, e.what());
        }
    }

    const TextForm form = lines ? TextForm::Records : textFormOfName(file);
    // The output, encoded to UTF-8 as it is put together and written in large pieces, so
    // that neither a line nor the output is ever held whole.
    Utf8Writer out(writeOut);
    if (csv) {
        return report(csvOf(file, form, arrayPath, out));
    }

    std::optional<BlockFeed> feed;
    try {
        if (std::strcmp(file, "-") == 0) {
            feed.emplace(STDIN_FILENO);
        } else {
            feed.emplace(file);
        }
    } catch (const Exception& e) {
        return fail(2, errorBoxText(e.what()));
    }

    if (arrays && look.tree) {
        return report(dumpArrayTree(std::move(*feed), form,
                                    look.asWritten ? ValueLook::Written : ValueLook::Shown, out));
    }
    return report(summary   ? dumpSummary(std::move(*feed), form, arrayPath, out)
                  : matcher ? dumpFind(std::move(*feed), form, *matcher, options.scope, out)
                            : dumpFeed(std::move(*feed), form, look, out));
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
