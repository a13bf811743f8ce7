/*
 * Makes a file's reader pair on the walk's worker. The whole file is checked first, block by
 * block, each block a chance to stop and to report progress, and a decode failure is reworded to
 * name the file. The readers then read the text again, from the kept decompressed copy when there
 * is one.
 */
#include "load/file_readers.h"

#include <functional>
#include <utility>

#include "load/handoff_queue.h"
#include "platform/error_text.h"
#include "platform/text/cache_folder.h"
#include "platform/text/file_check.h"
#include "platform/text/input_file.h"
#include "platform/text/stream_reader.h"

namespace tarvo {

namespace {

// The error box shows what is raised here, so it names the file, as a failure to open or
// read it does, and says where the file stops being text.
FileTextCheck checkNamedFileText(const std::string& fileName,
                                 const std::function<void(std::uint64_t)>& afterBlock) {
    try {
        return checkFileText(fileName, afterBlock, TStreamReader::kDefaultBlockSize, cacheFolder());
    } catch (const EEncodingError& error) {
        const std::string message =
            "Cannot decode file \"" + fullPathOf(fileName) + "\". " + encodingErrorText(error);
        // The byte offset is carried over when the error has one, so where the text stops decoding
        // survives the rewording.
        if (const auto offset = error.ByteOffset()) {
            throw EEncodingError(message, *offset);
        }
        throw EEncodingError(message);
    }
}

}  // namespace

FileReaders openFileReaders(const std::string& fileName, TextForm form,
                            const std::atomic<bool>& stopping,
                            const std::function<void(std::uint64_t checked)>& checked) {
    FileTextCheck check = checkNamedFileText(fileName, [&](std::uint64_t done) {
        // The stop is tested before progress is told, so a stop ends the check at the next block
        // without reporting it.
        if (stopping.load(std::memory_order_relaxed)) {
            throw EHandOffStopped();
        }
        if (checked) {
            checked(done);
        }
    });
    FileReaders readers;
    readers.compression = check.compression;
    readers.decompressedBytes = check.decompressedBytes;
    readers.decompressed = std::move(check.text);
    // Without content the pair stays empty, yet the compression, the decompressed size and any
    // kept copy are still returned.
    if (check.content) {
        readers.pair.text = std::make_unique<TStreamReader>(
            readers.decompressed ? readers.decompressed->path() : fileName);
        readers.pair.json = std::make_unique<TJsonTextReader>(*readers.pair.text, form);
    }
    return readers;
}

}  // namespace tarvo
