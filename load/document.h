#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/walk_end.h"
#include "load/reader_pair.h"
#include "load/walk_feed.h"
#include "model/line_refs.h"
#include "model/node_store.h"
#include "platform/json/text_form.h"
#include "platform/text/appended_lines.h"
#include "platform/text/compression.h"
#include "platform/text/spool_file.h"
#include "platform/text/text_spool.h"

namespace tarvo {

// What a document is loaded from: a text, whose reader is ready at once, or a file, read
// and checked on the walk's worker before anything held changes; standard input is read on
// the worker into a spool file, then loaded as a file. A document keeps the source it was
// loaded from, less a text's text, so that it can be loaded again the same way.
struct DocumentSource {
    static DocumentSource text(std::u16string text) {
        DocumentSource source;
        source.pasted = std::move(text);
        return source;
    }
    static DocumentSource file(std::string fileName) {
        DocumentSource source;
        source.isFile = true;
        source.fileName = std::move(fileName);
        return source;
    }

    static DocumentSource standardInput() {
        DocumentSource source;
        source.isFile = true;
        source.isInput = true;
        return source;
    }

    bool isFile = false;
    bool isInput = false;   // standard input, read as a file
    std::u16string pasted;  // a text's
    std::string fileName;   // a file's
    // Standard input once read: the file it was kept in, which is read again instead. It
    // stays while a document loaded from it is held or loading.
    std::shared_ptr<const SpoolFile> spool;
    // A compressed file's text as its load decompressed it, when it could be kept on disk:
    // what reads the same text again reads it instead (see sourceText). It stays while a
    // document loaded from it is held or something reads it; loading the source again
    // decompresses the file anew.
    std::shared_ptr<const TextSpool> decompressed;
    TextForm form = TextForm::Document;

    // The same source, read as records, one value a line.
    DocumentSource asRecords() && {
        form = TextForm::Records;
        return std::move(*this);
    }
};

// Where a loaded text came from, and what its load found of it.
struct DocumentOrigin {
    DocumentSource source;
    // The size of the text: a file's on disk (a compressed file's when decompressed), a
    // text's as UTF-8.
    std::uint64_t bytes = 0;
    // The format of a compressed file, and its size on disk; None and 0 otherwise.
    Compression compression = Compression::None;
    std::uint64_t compressedBytes = 0;
    std::chrono::steady_clock::time_point started;
    // The file read, as it was when its text was checked.
    FileIdentity identity;
};

// What became of a followed file since it was read.
enum class FollowedChange : std::uint8_t { None, Grew, Shrank, Replaced };

// How far a file's load has read its file, before its text replaces what is held.
struct ReadProgress {
    // Of the file's own bytes, for a compressed file of its compressed data: how many were
    // read and checked, and how many it has; 0 of 0 while standard input is still being kept
    // in its file, of which `kept` bytes are kept so far.
    std::uint64_t checked = 0;
    std::uint64_t size = 0;
    std::uint64_t kept = 0;
};

// What the views and the window hear of a document, on the UI thread, in this order for a
// load: clearing and cleared (when its text replaces what was held), opened, slices, ended.
class DocumentListener {
public:
    virtual ~DocumentListener() = default;
    // Around the removal of every node and line.
    virtual void clearing() {}
    virtual void cleared() {}
    // The load's text was read and replaces what was held; its nodes follow.
    virtual void opened() {}
    // Around each slice of nodes a load adds, so a view hears of a slice's nodes at once.
    virtual void sliceBegins() {}
    virtual void sliceEnds(bool /*lastSlice*/) {}
    // The load is over, however it went; once for each load that started a walk.
    virtual void ended() {}
};

// A loaded document and the load that fills it: the node store, the listing's lines (one
// per value, one per object with a path, in node order), the reader pair of the latest load
// that opened, and how that load went. Its loads walk on a worker; their nodes are added on
// the UI thread, a slice at a time, through the function `post` hands them to.
class Document : private FeedTarget {
public:
    explicit Document(WalkFeed::Post post);
    // Stops a running load and joins its worker before anything it reads goes.
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Listeners are told in the order they were added; a listener must be removed before
    // it goes.
    void addListener(DocumentListener& listener);
    void removeListener(DocumentListener& listener);

    // Starts a load; a load still running is stopped first. A text replaces what is held at
    // once, and an empty text only clears. A file replaces it only once the whole file was
    // read and decodes: a file that cannot be read, or holds nothing but line breaks,
    // changes nothing held and ends the load (the reason, if any, is raised from the slice
    // that learns it). Raises Exception "Thread creation error: <reason>" when no worker
    // can be started; the load has then ended.
    void open(DocumentSource source);
    // Ends a running load where it is: what was built stays, and the load ends as loads do
    // (listeners hear ended), its end Kind::Stopped; a file not yet read through changes
    // nothing.
    void stop();
    // Stops a running load without a word to the listeners: what was built stays.
    void close();
    // Removes every node and line; the readers stay.
    void clear();
    // Whether the document held can be loaded again from where it came from: a file, or
    // standard input from the file it was kept in; not a text, nor nothing.
    bool reloadable() const { return origin_.source.isFile; }
    // What the document held was loaded from; opened again, it reloads it as it was
    // loaded, reading the file again, and a file that now fails changes nothing.
    const DocumentSource& source() const { return origin_.source; }

    // From open() to the end of its walk.
    bool loading() const { return feed_ != nullptr; }
    // The latest load's text was read and replaced what was held.
    bool opened() const { return opened_; }
    // How the walk of the document held ended; complete while it runs.
    const WalkEnd& end() const { return end_; }
    // The walk of the document held ended before its text did.
    bool stopped() const { return !loading() && end_.kind != WalkEnd::Kind::Complete; }
    // Where the document held came from (see DocumentOrigin).
    const std::string& fileName() const { return origin_.source.fileName; }
    bool fromInput() const { return origin_.source.isInput; }
    std::uint64_t bytes() const { return origin_.bytes; }
    Compression compression() const { return origin_.compression; }
    std::uint64_t compressedBytes() const { return origin_.compressedBytes; }
    // The latest load, opened or not, was to read standard input.
    bool latestFromInput() const { return latestFromInput_; }
    // While the latest load reads its file, how far it got; safe to ask at any time.
    ReadProgress readProgress() const;
    // Seconds from the start of the load held to its end, or until now while it runs.
    double seconds() const;
    std::size_t nodes() const { return store_.size(); }
    // Read as records: how many, and the lines that failed (nullptr for a document).
    TextForm form() const { return origin_.source.form; }
    std::int64_t records() const;
    const RecordFailures* recordFailures() const;
    // The source of what is held, to read it again: source() or, for a paste, its text
    // again; nothing when nothing is held.
    std::optional<DocumentSource> sourceAgain() const;

    // A plain file read whole as records, which lines may be appended to.
    bool followable() const;
    // What became of that file since it was read: a look at it, cheap on any thread.
    FollowedChange followedChange() const;
    // Starts reading the whole lines appended to that file since it was read, as records
    // after those held: what is held stays, and listeners hear the slices and ended, with no
    // clearing or opened. A last line without its LF waits. False when it cannot start: a
    // load runs, or the document cannot be followed.
    bool readAppended();

    NodeStore& store() { return store_; }
    const NodeStore& store() const { return store_; }
    const LineRefs& lines() const { return lines_; }
    const TTextReader* textReader() const { return readers_.text.get(); }
    const TJsonTextReader* jsonReader() const { return readers_.json.get(); }

private:
    TJsonTextReader& makeReader(std::u16string text, TextForm form);
    void json_totree(OpenReader open);
    NodeStore::Id storeId(NodeId id) const {
        return id == kNoParent ? NodeStore::kNone : id + idBase_;
    }
    void addObjectNode(const ObjectStep& step);
    void addChild(const ValueStep& step);
    template <typename Tell>
    void tell(Tell tell);

    // The walk's steps, on the UI thread.
    void beginSlice() override;
    void objectNode(const ObjectStep& step) override;
    void valueNode(const ValueStep& step) override;
    void valueNode(NodeId parent, ValueBlock block, ValueKind kind) override;
    void emptyArray(NodeId parent, std::u16string_view name) override;
    void endSlice(bool lastSlice) override;
    std::shared_ptr<ChunkSupply> chunkSupply() override { return store_.chunkSupply(); }
    void walkOpened() override;
    void walkEnded(const WalkEnd& end) override;

    const WalkFeed::Post post_;
    std::vector<DocumentListener*> listeners_;
    NodeStore store_;
    LineRefs lines_;
    // The readers go before the origin, whose spool file they may read.
    ReaderPair readers_;
    DocumentOrigin origin_;
    // A file's pair and origin, made on the worker; they become those held once the file
    // decodes. The readers stay where they are, so the worker reads on through them.
    ReaderPair incoming_;
    DocumentOrigin incomingOrigin_;
    bool latestFromInput_ = false;
    // Told by the worker as it reads a file, before the text opens.
    std::atomic<std::uint64_t> checked_ = 0;
    std::atomic<std::uint64_t> size_ = 0;
    std::atomic<std::uint64_t> kept_ = 0;
    std::unique_ptr<WalkFeed> feed_;
    // The walk running reads lines appended to the file held: its nodes follow those held,
    // numbered from idBase_.
    bool continuing_ = false;
    NodeStore::Id idBase_ = 0;
    // How much of the file held its walks have read, and what the appending walk running
    // took from it (told by its worker before it opens).
    std::uint64_t readBytes_ = 0;
    std::uint64_t appendedBytes_ = 0;
    bool opened_ = false;
    WalkEnd end_;
    std::chrono::steady_clock::time_point ended_;
};

}  // namespace tarvo
