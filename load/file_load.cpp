/*
 * Makes a file's reader pair on the walk's worker: the whole file is checked first, each step a
 * chance to stop, and only a file with content gets readers.
 */
#include "load/file_load.h"

#include "load/handoff_queue.h"
#include "platform/text/file_check.h"
#include "platform/text/stream_reader.h"

namespace tarvo {

TJsonReader* FileLoad::open(const std::atomic<bool>& stopping) {
    const bool content = checkFileText(fileName_, [&] {
        if (stopping.load(std::memory_order_relaxed)) {
            throw EHandOffStopped();
        }
    });
    if (!content) {
        return nullptr;
    }
    textReader = std::make_unique<TStreamReader>(fileName_);
    jsonReader = std::make_unique<TJsonTextReader>(*textReader);
    return jsonReader.get();
}

}  // namespace tarvo
