#include "load/document.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "convert/node_texts.h"
#include "load/file_readers.h"
#include "load/handoff_queue.h"
#include "platform/text/input_file.h"
#include "platform/text/string_reader.h"
#include "platform/text/utf8.h"

namespace tarvo {

namespace {

// A failure to read the file standard input was kept in, told of standard input: the
// temporary file is no name the user knows.
[[noreturn]] void raiseForInput(const Exception& failure, const std::string& spoolPath) {
    std::string message = failure.what();
    const std::string named = "file \"" + fullPathOf(spoolPath) + "\"";
    if (const std::size_t at = message.find(named); at != std::string::npos) {
        message.replace(at, named.size(), "standard input");
    }
    throw Exception(message);
}

// The reader pair over the file `source` names, or over standard input's spool.
FileReaders openSourceReaders(const DocumentSource& source, const std::atomic<bool>& stopping,
                              const std::function<void(std::uint64_t)>& checked) {
    if (!source.spool) {
        return openFileReaders(source.fileName, source.form, stopping, checked);
    }
    try {
        return openFileReaders(source.spool->path(), source.form, stopping, checked);
    } catch (const EHandOffStopped&) {
        throw;
    } catch (const Exception& failure) {
        raiseForInput(failure, source.spool->path());
    }
}

// The file's size, or 0 when it cannot be told.
std::uint64_t sizeOnDisk(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The file a file source is read from; empty for standard input not yet kept.
const std::string& pathOf(const DocumentSource& source) {
    return source.spool ? source.spool->path() : source.fileName;
}

}  // namespace

Document::Document(WalkFeed::Post post) : post_(std::move(post)) {}

Document::~Document() {
    close();
}

void Document::addListener(DocumentListener& listener) {
    listeners_.push_back(&listener);
}

void Document::removeListener(DocumentListener& listener) {
    std::erase(listeners_, &listener);
}

// Every listener is told, whichever fails: a view must not be left waiting for the end of
// a slice. The first failure is raised afterwards.
template <typename Tell>
void Document::tell(Tell tell) {
    std::exception_ptr failure;
    for (DocumentListener* listener : std::vector(listeners_)) {
        try {
            tell(*listener);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Document::clear() {
    end_ = {};
    if (store_.size() == 0 && lines_.size() == 0) {
        return;
    }
    tell([](DocumentListener& listener) { listener.clearing(); });
    store_.clear();
    lines_.clear();
    tell([](DocumentListener& listener) { listener.cleared(); });
}

std::int64_t Document::records() const {
    return readers_.json ? readers_.json->Records() : 0;
}

const RecordFailures* Document::recordFailures() const {
    return form() == TextForm::Records && readers_.json ? &readers_.json->Failures() : nullptr;
}

std::optional<DocumentSource> Document::sourceAgain() const {
    if (!opened_) {
        return std::nullopt;
    }
    if (origin_.source.isFile) {
        return origin_.source;
    }
    if (!readers_.text || !readers_.text->HoldsWholeText()) {
        return std::nullopt;
    }
    return DocumentSource::text(std::u16string(readers_.text->Data(), readers_.text->Size()));
}

bool Document::followable() const {
    return opened_ && !loading() && form() == TextForm::Records && origin_.source.isFile &&
           !origin_.source.isInput && origin_.compression == Compression::None &&
           end_.kind == WalkEnd::Kind::Complete && readBytes_ != 0;
}

FollowedChange Document::followedChange() const {
    const FileIdentity now = fileIdentity(origin_.source.fileName);
    const FileIdentity& then = origin_.identity;
    if (!now.exists || now.device != then.device || now.inode != then.inode) {
        return FollowedChange::Replaced;
    }
    if (now.size < readBytes_) {
        return FollowedChange::Shrank;
    }
    return now.size > readBytes_ ? FollowedChange::Grew : FollowedChange::None;
}

bool Document::readAppended() {
    if (!followable()) {
        return false;
    }
    const std::string fileName = origin_.source.fileName;
    const std::uint64_t from = readBytes_;
    const RecordsStart start{readers_.json->Records(), readers_.json->EndLine()};
    std::shared_ptr<RecordFailures> failures = readers_.json->SharedFailures();
    continuing_ = true;
    json_totree([this, fileName, from, start,
                 failures = std::move(failures)](const std::atomic<bool>&) -> TJsonReader* {
        AppendedLines appended = readAppendedLines(fileName, from);
        if (appended.bytes == 0) {
            return nullptr;
        }
        appendedBytes_ = appended.bytes;
        incoming_.text = std::make_unique<TStringReader>(std::move(appended.text));
        incoming_.json = std::make_unique<TJsonTextReader>(*incoming_.text, start, failures);
        return incoming_.json.get();
    });
    return true;
}

ReadProgress Document::readProgress() const {
    return {checked_.load(std::memory_order_relaxed), size_.load(std::memory_order_relaxed),
            kept_.load(std::memory_order_relaxed)};
}

double Document::seconds() const {
    const auto until = loading() ? std::chrono::steady_clock::now() : ended_;
    return std::chrono::duration<double>(until - origin_.started).count();
}

void Document::open(DocumentSource source) {
    close();
    opened_ = false;
    latestFromInput_ = source.isInput;
    checked_ = 0;
    size_ = 0;
    kept_ = 0;
    if (!source.isFile) {
        clear();
        if (source.pasted.empty()) {
            // Nothing is held that could be loaded again.
            origin_.source = {};
            return;
        }
        DocumentOrigin pasted;
        pasted.started = std::chrono::steady_clock::now();
        pasted.bytes = utf8Size(source.pasted);
        pasted.source.form = source.form;
        TJsonTextReader& reader = makeReader(std::move(source.pasted), source.form);
        origin_ = std::move(pasted);
        opened_ = true;
        tell([](DocumentListener& listener) { listener.opened(); });
        json_totree(readyReader(reader));
        return;
    }
    incomingOrigin_ = {};
    incomingOrigin_.started = std::chrono::steady_clock::now();
    incomingOrigin_.source = std::move(source);
    // The file may have changed since it was decompressed.
    incomingOrigin_.source.decompressed.reset();
    // Known at once, so that the progress shows it from the start.
    if (!pathOf(incomingOrigin_.source).empty()) {
        size_ = sizeOnDisk(pathOf(incomingOrigin_.source));
    }
    // The worker has incomingOrigin_ to itself until the walk opens or ends.
    json_totree([this](const std::atomic<bool>& stopping) {
        DocumentOrigin& origin = incomingOrigin_;
        DocumentSource& source = origin.source;
        if (source.isInput && !source.spool) {
            source.spool = std::make_shared<const SpoolFile>(STDIN_FILENO, [&](std::uint64_t kept) {
                if (stopping.load(std::memory_order_relaxed)) {
                    throw EHandOffStopped();
                }
                kept_.store(kept, std::memory_order_relaxed);
            });
            size_.store(source.spool->size(), std::memory_order_relaxed);
        }
        FileReaders readers = openSourceReaders(source, stopping, [this](std::uint64_t checked) {
            checked_.store(checked, std::memory_order_relaxed);
        });
        origin.identity = fileIdentity(pathOf(source));
        origin.bytes = sizeOnDisk(pathOf(source));
        origin.compression = readers.compression;
        if (origin.compression != Compression::None) {
            origin.compressedBytes = origin.bytes;
            origin.bytes = readers.decompressedBytes;
        }
        source.decompressed = std::move(readers.decompressed);
        incoming_ = std::move(readers.pair);
        return incoming_.json.get();
    });
}

// A new pair over `text`; the pair before it goes first, its JSON reader before its text
// reader.
TJsonTextReader& Document::makeReader(std::u16string text, TextForm form) {
    readers_.reset();
    readers_.text = std::make_unique<TStringReader>(std::move(text));
    readers_.json = std::make_unique<TJsonTextReader>(*readers_.text, form);
    return *readers_.json;
}

// Starts the walk; its steps come back a slice at a time through post_. A walk that cannot
// start has ended before the failure is raised.
void Document::json_totree(OpenReader open) {
    try {
        feed_ = std::make_unique<WalkFeed>(std::move(open), static_cast<FeedTarget&>(*this), post_);
    } catch (...) {
        if (!std::exchange(continuing_, false)) {
            ended_ = std::chrono::steady_clock::now();
        }
        incoming_.reset();
        incomingOrigin_ = {};
        throw;
    }
}

void Document::stop() {
    if (!loading()) {
        return;
    }
    // Lines appended and not yet read stay for the next time.
    const bool continuing = continuing_;
    close();
    if (opened_ && !continuing) {
        end_ = {};
        end_.kind = WalkEnd::Kind::Stopped;
        ended_ = std::chrono::steady_clock::now();
    }
    tell([](DocumentListener& listener) { listener.ended(); });
}

void Document::close() {
    feed_.reset();
    continuing_ = false;
    incoming_.reset();
    incomingOrigin_ = {};
}

// The file was read through and decodes: only now does it replace what is held, and its
// pair the pair held.
void Document::walkOpened() {
    if (continuing_) {
        readers_ = std::move(incoming_);
        idBase_ = static_cast<NodeStore::Id>(store_.size());
        readBytes_ += appendedBytes_;
        origin_.bytes = readBytes_;
        return;
    }
    if (opened_) {
        return;
    }
    clear();
    idBase_ = 0;
    readers_ = std::move(incoming_);
    origin_ = std::move(incomingOrigin_);
    opened_ = true;
    tell([](DocumentListener& listener) { listener.opened(); });
}

void Document::beginSlice() {
    tell([](DocumentListener& listener) { listener.sliceBegins(); });
}

void Document::endSlice(bool lastSlice) {
    tell([lastSlice](DocumentListener& listener) { listener.sliceEnds(lastSlice); });
}

void Document::addObjectNode(const ObjectStep& step) {
    const NodeStore::Id id = store_.addObject(storeId(step.parent), step.caption, step.path);
    store_.setImageIndex(id, kIconObject);
    store_.setSelectedIndex(id, kIconObject);
    if (!step.path.empty()) {
        lines_.push_back(id);
    }
}

// The value-node step: name and text come from the walk, which derived the name on the
// worker thread. Every value has its listing line.
void Document::addChild(const ValueStep& step) {
    lines_.push_back(
        store_.addValue(storeId(step.parent), step.name, step.text, step.kind, step.written));
}

void Document::objectNode(const ObjectStep& step) {
    addObjectNode(step);
}

void Document::valueNode(const ValueStep& step) {
    addChild(step);
}

// A value with a long text: the store adopts the block the worker laid it out in.
void Document::valueNode(NodeId parent, ValueBlock block, ValueKind kind) {
    lines_.push_back(store_.addValue(storeId(parent), std::move(block), kind));
}

void Document::emptyArray(NodeId parent, std::u16string_view name) {
    store_.addEmptyArray(storeId(parent), name);
}

// The finishing step. A file that could not be read, or held nothing to load, leaves what
// is held and how its load went as they were.
void Document::walkEnded(const WalkEnd& end) {
    feed_.reset();
    incoming_.reset();
    incomingOrigin_ = {};
    if (std::exchange(continuing_, false)) {
        // Records read before stay as they ended; a failure is told.
        if (end.kind != WalkEnd::Kind::Complete) {
            end_ = end;
        }
    } else if (opened_) {
        end_ = end;
        ended_ = std::chrono::steady_clock::now();
        readBytes_ = readers_.text ? readers_.text->BytesRead() : 0;
    }
    tell([](DocumentListener& listener) { listener.ended(); });
}

}  // namespace tarvo
