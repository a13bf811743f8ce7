// The document's whole lifecycle without any toolkit: a text replaces what is held at once,
// a file only once it decodes, a refused file changes nothing, a stopped walk keeps what it
// built and says where it stopped, and closing or destroying it mid-walk joins the worker.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "load/document.h"
#include "load/source_text.h"
#include "tests/support/gzip_of.h"
#include "tests/support/posted_calls.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_documents.h"

namespace tarvo {
namespace {

// Records what a document tells, with its node count at each event.
struct Heard : DocumentListener {
    void clearing() override { events.push_back("clearing"); }
    void cleared() override { events.push_back("cleared"); }
    void opened() override { events.push_back("opened"); }
    void sliceBegins() override { ++slices; }
    void ended() override { events.push_back("ended"); }

    std::vector<std::string> events;
    int slices = 0;
};

// The whole text a reader reads.
std::u16string textOf(TTextReader& reader) {
    while (reader.ReadMore(0)) {
    }
    return {reader.Data(), reader.Size()};
}

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() { document_.addListener(heard_); }
    ~DocumentTest() override {
        document_.removeListener(heard_);
        std::filesystem::remove_all(dir_);
    }

    bool load(DocumentSource source) {
        document_.open(std::move(source));
        return ui_.runUntil([&] { return !document_.loading(); });
    }

    std::string file(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(dir_);
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // What the document holds, in a form to compare.
    struct Held {
        std::size_t nodes;
        std::size_t lines;
        const TJsonTextReader* reader;
        std::string fileName;
        friend bool operator==(const Held&, const Held&) = default;
    };
    Held held() const {
        return {document_.nodes(), document_.lines().size(), document_.jsonReader(),
                document_.fileName()};
    }

    PostedCalls ui_;
    Document document_{ui_.post()};
    Heard heard_;
    const std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) /
                                       ("document_test_" + std::to_string(::getpid()));
};

TEST_F(DocumentTest, ATextReplacesWhatIsHeldAtOnce) {
    ASSERT_TRUE(load(DocumentSource::text(u"{\"a\": 1, \"b\": {\"c\": \"x\"}}")));
    // The root, a, b and c; a line for each but the root, whose path is empty.
    EXPECT_EQ(document_.nodes(), 4u);
    EXPECT_EQ(document_.lines().size(), 3u);
    EXPECT_EQ(document_.bytes(), 25u);
    EXPECT_TRUE(document_.opened());
    EXPECT_FALSE(document_.stopped());
    ASSERT_NE(document_.jsonReader(), nullptr);

    heard_.events.clear();
    document_.open(DocumentSource::text(u"[1, 2]"));
    EXPECT_TRUE(document_.loading());
    EXPECT_EQ(document_.nodes(), 0u);
    EXPECT_EQ(document_.lines().size(), 0u);
    ASSERT_TRUE(ui_.runUntil([&] { return !document_.loading(); }));
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"clearing", "cleared", "opened", "ended"}));
    EXPECT_GT(heard_.slices, 0);
    EXPECT_EQ(document_.nodes(), 2u);
}

// Each value keeps the text the document writes it with, across the worker's batches: a
// number's literal where it differs from the shown text, the literals, a string's value.
TEST_F(DocumentTest, ValuesKeepTheirTextsAsWritten) {
    const std::u16string written[] = {
        u"-22.936621", u"1.5e-7", u"0x1F", u"12345678901234567890",
        u"7",          u"-0",     u"1.50", u"true",
        u"false",      u"null",   u"NaN",  u"-Infinity",
    };
    std::u16string text = u"[";
    for (const std::u16string& value : written) {
        text += value + u", ";
    }
    text += u"'s\\u00e9']";
    ASSERT_TRUE(load(DocumentSource::text(text)));
    const NodeStore& store = document_.store();
    ASSERT_EQ(store.size(), std::size(written) + 1);
    for (NodeStore::Id id = 0; id < std::size(written); ++id) {
        EXPECT_EQ(store.written(id), written[id]) << id;
    }
    EXPECT_EQ(store.written(std::size(written)), u"s\u00e9");
}

TEST_F(DocumentTest, AnEmptyTextOnlyClears) {
    ASSERT_TRUE(load(DocumentSource::text(u"[1, 2]")));
    const TJsonTextReader* reader = document_.jsonReader();
    document_.open(DocumentSource::text({}));
    EXPECT_FALSE(document_.loading());
    EXPECT_EQ(document_.nodes(), 0u);
    EXPECT_EQ(document_.jsonReader(), reader);
    EXPECT_EQ(ui_.waiting(), 0u);
}

TEST_F(DocumentTest, AFileReplacesWhatIsHeldOnceItDecodes) {
    ASSERT_TRUE(load(DocumentSource::text(u"[1, 2, 3]")));
    const std::string name = file("a.json", "{\"k\": [true, null]}\n");
    heard_.events.clear();
    document_.open(DocumentSource::file(name));
    // Nothing changes while the file is read and checked.
    EXPECT_EQ(document_.nodes(), 3u);
    ASSERT_TRUE(ui_.runUntil([&] { return !document_.loading(); }));
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"clearing", "cleared", "opened", "ended"}));
    EXPECT_EQ(document_.fileName(), name);
    EXPECT_EQ(document_.bytes(), 20u);
    EXPECT_EQ(document_.nodes(), 3u);
    EXPECT_EQ(document_.end().kind, WalkEnd::Kind::Complete);
}

// A file that cannot be read or holds nothing to load leaves the document as it was, and
// a failure is raised from the slice that learns it, for the error box.
TEST_F(DocumentTest, ARefusedFileChangesNothing) {
    ASSERT_TRUE(load(DocumentSource::text(u"{\"a\": 1} x")));
    ASSERT_TRUE(document_.stopped());
    const std::string missing = (dir_ / "missing.json").string();
    const std::string bad = file("bad.json", "[\"\xff\"]");
    const std::string oddUtf16 = file("odd16.json", std::string("\xff\xfe[\0]\0\0", 7));
    const std::string noMapping =
        "No mapping for the Unicode character exists in the target multi-byte code page.";
    // What is raised names the file, and for one that is not text, its first invalid byte.
    const struct {
        const char* name;
        std::string path;
        int raised;
        std::string message;
    } cases[] = {
        {"missing", missing, 1, "Cannot open file \"" + missing + "\". No such file or directory"},
        {"not UTF-8", bad, 1,
         "Cannot decode file \"" + bad + "\". " + noMapping +
             " The first invalid byte is at offset 2."},
        {"odd UTF-16 byte count", oddUtf16, 1,
         "Cannot decode file \"" + oddUtf16 + "\". " + noMapping +
             " The first invalid byte is at offset 6."},
        {"only line breaks", file("breaks.json", "\r\n\n"), 0, ""},
    };
    for (const auto& c : cases) {
        const Held before = held();
        heard_.events.clear();
        ui_.raised = 0;
        ui_.lastRaised.clear();
        ASSERT_TRUE(load(DocumentSource::file(c.path))) << c.name;
        EXPECT_EQ(held(), before) << c.name;
        EXPECT_EQ(heard_.events, std::vector<std::string>{"ended"}) << c.name;
        EXPECT_EQ(ui_.raised, c.raised) << c.name;
        EXPECT_EQ(ui_.lastRaised, c.message) << c.name;
        EXPECT_FALSE(document_.opened()) << c.name;
        // How the document held ended is still what the status tells.
        EXPECT_TRUE(document_.stopped()) << c.name;
        EXPECT_EQ(document_.end().kind, WalkEnd::Kind::ReaderError) << c.name;
    }
}

TEST_F(DocumentTest, AStoppedWalkKeepsWhatItBuiltAndSaysWhere) {
    ASSERT_TRUE(load(DocumentSource::text(u"{\"a\": 1,\n \"b\": ]}")));
    EXPECT_TRUE(document_.stopped());
    EXPECT_EQ(document_.end().kind, WalkEnd::Kind::ReaderError);
    EXPECT_EQ(document_.end().line, 2);
    EXPECT_EQ(document_.nodes(), 2u);
    EXPECT_EQ(document_.lines().size(), 1u);
    // The next load starts afresh.
    ASSERT_TRUE(load(DocumentSource::text(u"1")));
    EXPECT_FALSE(document_.stopped());
}

// Closing mid-walk stops and joins the worker: what was built stays, slices already posted
// do nothing, and the walk's end is not heard.
TEST_F(DocumentTest, ClosingDuringAWalkKeepsWhatWasBuilt) {
    document_.open(DocumentSource::text(testing::arrayOf(200000)));
    ASSERT_TRUE(ui_.runUntil([&] { return document_.nodes() > 0; }));
    document_.close();
    EXPECT_FALSE(document_.loading());
    const std::size_t built = document_.nodes();
    EXPECT_GT(built, 0u);
    ASSERT_TRUE(ui_.runUntil([&] { return ui_.waiting() == 0; }));
    EXPECT_EQ(document_.nodes(), built);
    EXPECT_EQ(std::count(heard_.events.begin(), heard_.events.end(), "ended"), 0);
}

// Stopping ends the load as loads end: listeners hear it once, what was built stays, and
// the end says it was stopped. A file still being read changes nothing.
TEST_F(DocumentTest, StoppingEndsTheLoadWhereItIs) {
    document_.open(DocumentSource::text(testing::arrayOf(200000)));
    ASSERT_TRUE(ui_.runUntil([&] { return document_.nodes() > 0; }));
    heard_.events.clear();
    document_.stop();
    EXPECT_FALSE(document_.loading());
    EXPECT_EQ(heard_.events, std::vector<std::string>{"ended"});
    EXPECT_TRUE(document_.stopped());
    EXPECT_EQ(document_.end().kind, WalkEnd::Kind::Stopped);
    const std::size_t built = document_.nodes();
    ASSERT_TRUE(ui_.runUntil([&] { return ui_.waiting() == 0; }));
    EXPECT_EQ(document_.nodes(), built);
    EXPECT_EQ(heard_.events, std::vector<std::string>{"ended"});

    const Held before = held();
    document_.open(DocumentSource::file("/dev/zero"));
    document_.stop();
    EXPECT_EQ(held(), before);
    EXPECT_FALSE(document_.opened());
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"ended", "ended"}));
    document_.stop();
    EXPECT_EQ(heard_.events.size(), 2u);
}

// Opening the source the document keeps loads it again as it was loaded: a file is read
// again, and when it no longer reads, what is held stays, still to be loaded again.
TEST_F(DocumentTest, ItsSourceLoadsAFileAgain) {
    const std::string name = file("doc.json", "{\"a\": [1, 2]}");
    ASSERT_TRUE(load(DocumentSource::file(name)));
    ASSERT_TRUE(document_.reloadable());
    EXPECT_EQ(document_.source().fileName, name);

    file("doc.json", "{\"a\": [1, 2, 3], \"b\": true}");
    ASSERT_TRUE(load(document_.source()));
    EXPECT_EQ(document_.nodes(), 5u);
    EXPECT_EQ(document_.fileName(), name);

    file("doc.json", "[\"\xff\"]");
    const Held before = held();
    ASSERT_TRUE(load(document_.source()));
    EXPECT_EQ(held(), before);
    EXPECT_EQ(ui_.raised, 1);
    EXPECT_TRUE(document_.reloadable());
    EXPECT_EQ(document_.source().fileName, name);
}

// A text is not kept, so there is nothing to load again; nor after an empty text cleared
// what a file had loaded.
TEST_F(DocumentTest, ATextOrNothingCannotBeLoadedAgain) {
    EXPECT_FALSE(document_.reloadable());
    ASSERT_TRUE(load(DocumentSource::text(u"[1]")));
    EXPECT_FALSE(document_.reloadable());
    EXPECT_TRUE(document_.source().pasted.empty());
    ASSERT_TRUE(load(DocumentSource::file(file("doc.json", "[1]"))));
    EXPECT_TRUE(document_.reloadable());
    document_.open(DocumentSource::text({}));
    EXPECT_FALSE(document_.reloadable());
}

// Standard input is read once: loading the document again reads the file it was kept in,
// which stays until no document loaded from it is held.
TEST_F(DocumentTest, StandardInputLoadsAgainFromWhereItWasKept) {
    const int savedInput = ::dup(STDIN_FILENO);
    const auto readFrom = [](const std::string& path) {
        const int opened = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(opened, 0);
        ASSERT_EQ(::dup2(opened, STDIN_FILENO), STDIN_FILENO);
        ::close(opened);
    };
    readFrom(file("input.json", "{\"a\": [1, 2]}"));
    ASSERT_TRUE(load(DocumentSource::standardInput()));
    ASSERT_EQ(document_.nodes(), 3u);
    ASSERT_TRUE(document_.reloadable());
    ASSERT_TRUE(document_.source().spool);
    const std::string kept = document_.source().spool->path();

    readFrom(file("other.json", "[true]"));
    ASSERT_TRUE(load(document_.source()));
    EXPECT_EQ(document_.nodes(), 3u);
    EXPECT_TRUE(document_.fromInput());
    EXPECT_EQ(document_.source().spool->path(), kept);
    EXPECT_TRUE(std::filesystem::exists(kept));

    ASSERT_TRUE(load(DocumentSource::text(u"[1]")));
    EXPECT_FALSE(std::filesystem::exists(kept));
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
}

// A compressed file's text is kept on disk by its load, and what reads the text again reads
// it there; loading the file again decompresses it anew. The kept text goes with the last
// document loaded from it, and a load that fails keeps none. Where no text can be kept, the
// file is decompressed again instead.
TEST_F(DocumentTest, ACompressedFilesTextIsKeptWhileItsDocumentIsHeld) {
    const std::string unusable = file("not-a-folder", "x") + "/cache";
    const struct {
        const char* name;
        std::string cacheHome;
        bool kept;
    } cases[] = {
        {"kept", (dir_ / "cache").string(), true},
        {"nowhere to keep it", unusable, false},
    };
    for (const auto& c : cases) {
        const ScopedVariable cacheHome("XDG_CACHE_HOME", c.cacheHome.c_str());
        const std::string name = file("doc.json.gz", testing::gzipOf("{\"a\": [1, 2]}"));
        ASSERT_TRUE(load(DocumentSource::file(name))) << c.name;
        EXPECT_EQ(document_.nodes(), 3u) << c.name;
        EXPECT_EQ(document_.bytes(), 13u) << c.name;
        EXPECT_EQ(document_.compression(), Compression::Gzip) << c.name;
        ASSERT_EQ(bool(document_.source().decompressed), c.kept) << c.name;
        const std::weak_ptr<const TextSpool> first = document_.source().decompressed;

        file("doc.json.gz", testing::gzipOf("[true]"));
        EXPECT_EQ(textOf(*sourceText(document_.source())), c.kept ? u"{\"a\": [1, 2]}" : u"[true]")
            << c.name;
        ASSERT_TRUE(load(document_.source())) << c.name;
        EXPECT_EQ(document_.nodes(), 1u) << c.name;
        EXPECT_TRUE(first.expired()) << c.name;

        file("doc.json.gz", testing::gzipOf("[\"\xff\"]"));
        const std::weak_ptr<const TextSpool> second = document_.source().decompressed;
        ui_.raised = 0;
        ASSERT_TRUE(load(document_.source())) << c.name;
        EXPECT_EQ(ui_.raised, 1) << c.name;
        EXPECT_EQ(document_.nodes(), 1u) << c.name;
        EXPECT_EQ(second.expired(), !c.kept) << c.name;
        ASSERT_TRUE(load(DocumentSource::text(u"[1]"))) << c.name;
        EXPECT_TRUE(second.expired()) << c.name;
    }
}

// While a file is read it says how far: of a file, its bytes checked of its size; of
// standard input, first how much was kept.
TEST_F(DocumentTest, TellsHowFarItReadTheFile) {
    EXPECT_EQ(document_.readProgress().size, 0u);
    const std::string text = "{\"a\": [1, 2]}";
    ASSERT_TRUE(load(DocumentSource::file(file("doc.json", text))));
    EXPECT_EQ(document_.readProgress().checked, text.size());
    EXPECT_EQ(document_.readProgress().size, text.size());

    const int savedInput = ::dup(STDIN_FILENO);
    const int opened = ::open(file("input.json", text).c_str(), O_RDONLY);
    ASSERT_GE(opened, 0);
    ASSERT_EQ(::dup2(opened, STDIN_FILENO), STDIN_FILENO);
    ::close(opened);
    ASSERT_TRUE(load(DocumentSource::standardInput()));
    EXPECT_EQ(document_.readProgress().kept, text.size());
    EXPECT_EQ(document_.readProgress().size, text.size());
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);

    ASSERT_TRUE(load(DocumentSource::text(u"[1]")));
    EXPECT_EQ(document_.readProgress().size, 0u);
}

TEST(Document, MayBeDestroyedDuringAWalkOrWhileAFileIsRead) {
    for (const bool file : {false, true}) {
        PostedCalls ui;
        {
            Document document(ui.post());
            document.open(file ? DocumentSource::file("/dev/zero")
                               : DocumentSource::text(testing::arrayOf(200000)));
        }
        // Slices posted before it went find nothing to do.
        EXPECT_TRUE(ui.runUntil([&] { return ui.waiting() == 0; }));
    }
}

// Lines appended to a file read as records are read as more records after those held, and a
// last line without its LF waits for it; nothing held is cleared or opened again.
TEST_F(DocumentTest, AppendedLinesAddRecords) {
    DocumentSource source = DocumentSource::file(file("log.jsonl", "{\"a\":1}\n2\n"));
    ASSERT_TRUE(load(std::move(source).asRecords()));
    ASSERT_TRUE(document_.followable());
    EXPECT_EQ(document_.followedChange(), FollowedChange::None);
    ASSERT_TRUE(document_.readAppended());
    ASSERT_TRUE(ui_.runUntil([&] { return !document_.loading(); }));
    EXPECT_EQ(document_.nodes(), 3u);

    std::ofstream(dir_ / "log.jsonl", std::ios::binary | std::ios::app) << "{\"b\":tru}\n4\n{\"c\"";
    EXPECT_EQ(document_.followedChange(), FollowedChange::Grew);
    heard_.events.clear();
    ASSERT_TRUE(document_.readAppended());
    ASSERT_TRUE(ui_.runUntil([&] { return !document_.loading(); }));
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"ended"}));
    // The root object, a and 2; then the object of the failed line and 4.
    EXPECT_EQ(document_.nodes(), 5u);
    EXPECT_EQ(document_.records(), 4);
    const std::vector<RecordFailure> failures = document_.recordFailures()->detailed();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].record, 2);
    EXPECT_EQ(failures[0].line, 3);
    std::u16string name;
    document_.store().name(4).appendTo(name);
    EXPECT_EQ(name, u"[3]");

    std::ofstream(dir_ / "log.jsonl", std::ios::binary | std::ios::app) << ":5}\n";
    ASSERT_TRUE(document_.readAppended());
    ASSERT_TRUE(ui_.runUntil([&] { return !document_.loading(); }));
    EXPECT_EQ(document_.records(), 5);
    EXPECT_EQ(document_.nodes(), 7u);
    EXPECT_EQ(document_.recordFailures()->count(), 1u);
    EXPECT_EQ(document_.followedChange(), FollowedChange::None);
}

TEST_F(DocumentTest, AFollowedFileThatShrinksOrIsReplacedIsTold) {
    const std::string path = file("log.jsonl", "1\n2\n");
    ASSERT_TRUE(load(DocumentSource::file(path).asRecords()));
    std::filesystem::resize_file(path, 2);
    EXPECT_EQ(document_.followedChange(), FollowedChange::Shrank);
    // Another file put in its place, made while the first still was, as a log rotates.
    std::filesystem::rename(file("next.jsonl", "1\n2\n3\n"), path);
    EXPECT_EQ(document_.followedChange(), FollowedChange::Replaced);
    std::filesystem::remove(path);
    EXPECT_EQ(document_.followedChange(), FollowedChange::Replaced);
    EXPECT_EQ(document_.nodes(), 2u);
}

TEST_F(DocumentTest, OnlyAPlainFileReadAsRecordsIsFollowed) {
    ASSERT_TRUE(load(DocumentSource::file(file("doc.json", "{\"a\":1}\n"))));
    EXPECT_FALSE(document_.followable());
    EXPECT_FALSE(document_.readAppended());
    ASSERT_TRUE(load(DocumentSource::text(u"1\n2\n").asRecords()));
    EXPECT_FALSE(document_.followable());
}

}  // namespace
}  // namespace tarvo
