/*
 * Exports the records found at arrayPath_ in a document to a CSV file, on a worker thread. run
 * reads the source twice: the first pass gathers the columns, and the second writes a header and
 * one line per row into a temporary file beside the target. That file replaces the target only
 * after everything has been written and synced. Progress and the outcome are shared through
 * records_, writingRows_, stopped_, failure_ and finished_, and a stop request is noticed between
 * records. The destructor stops and joins the worker before any member goes away.
 */
#include "load/csv_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "convert/record_csv.h"
#include "load/source_text.h"

namespace tarvo {

namespace {

// Raised from the reading when the export is stopped.
struct Stopped {};

// The rows are written in pieces of about this many bytes.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

// A new file beside another, closed and removed unless kept. It is made as any file the
// user saves is, readable as the umask allows, since it becomes the file saved.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& beside) {
        static std::atomic<unsigned> made{0};
        // Each name combines the process id with a process-wide counter. O_EXCL refuses an
        // existing file, and EEXIST is retried until attempt 100, while any other error raises at
        // once. Mode 0666 is narrowed by the umask.
        for (int attempt = 0; fd_ < 0; ++attempt) {
            path_ = beside + ".part-" + std::to_string(::getpid()) + "-" +
                    std::to_string(made.fetch_add(1, std::memory_order_relaxed));
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
                raise("Cannot create the file");
            }
        }
    }
    // An unkept file is unlinked, so a failed or stopped export leaves no partial file behind.
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            // write may take fewer bytes than offered, so the loop continues with the rest and
            // retries after EINTR.
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                raise("Cannot write");
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    // Makes the file `target`, once all of it is on disk.
    void keepAs(const std::string& target) {
        // The bytes are synced before the rename, so the target is replaced only by a complete
        // file. fd_ is set to -1 even if close fails, so the destructor never closes it twice.
        if (::fsync(fd_) != 0 || ::close(std::exchange(fd_, -1)) != 0) {
            raise("Cannot write");
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            raise("Cannot write");
        }
        kept_ = true;
    }

private:
    [[noreturn]] void raise(const char* what) const {
        throw Exception(std::string(what) + " \"" + path_ + "\". " + std::strerror(errno) + ".");
    }

    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

CsvExport::CsvExport(DocumentSource source, std::u16string arrayPath, std::string target)
    : source_(std::move(source)), arrayPath_(std::move(arrayPath)), target_(std::move(target)) {
    // The worker starts only after every member is initialised, since run uses them.
    worker_.start([this] { run(); });
}

CsvExport::~CsvExport() {
    worker_.stop();
    worker_.join();
}

void CsvExport::run() {
    // records_ holds the count of records read so far, as a relaxed progress figure. Throwing
    // Stopped here unwinds out of readColumns or readRows.
    const auto tick = [this](std::uint64_t record) {
        records_.store(record + 1, std::memory_order_relaxed);
        if (worker_.stopping().load(std::memory_order_relaxed)) {
            throw Stopped{};
        }
    };
    try {
        RecordTable table;
        {
            // The first reader is destroyed at the end of this block, before the temporary file is
            // made.
            const std::unique_ptr<TTextReader> text = sourceText(source_);
            TJsonTextReader json(*text, source_.form);
            if (!table.readColumns<char16_t>(json, arrayPath_, source_.form, tick)) {
                throw Exception("The node's children are no records");
            }
        }
        writingRows_.store(true, std::memory_order_relaxed);
        TemporaryFile file(target_);
        std::string lines;
        appendCsvLine(lines, table.columns());
        const std::unique_ptr<TTextReader> text = sourceText(source_);
        TJsonTextReader json(*text, source_.form);
        // Lines are flushed whenever the buffer reaches kWriteSize, so memory stays near 1 MiB
        // plus one row.
        table.readRows<char16_t>(json, arrayPath_, source_.form,
                                 [&](const RecordTable::Row& row, std::uint64_t record) {
                                     appendCsvLine(lines, row);
                                     if (lines.size() >= kWriteSize) {
                                         file.write(lines);
                                         lines.clear();
                                     }
                                     tick(record);
                                 });
        // The remaining lines are written before keepAs. If keepAs is never reached, the
        // destructor removes the file.
        file.write(lines);
        file.keepAs(target_);
    } catch (const Stopped&) {
        stopped_ = true;
    } catch (const Exception& e) {
        failure_ = e.what();
    }
    // The release store publishes stopped_ and failure_ to any thread that reads finished_ with
    // acquire.
    finished_.store(true, std::memory_order_release);
}

}  // namespace tarvo
