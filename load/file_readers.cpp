#include "load/file_readers.h"

#include "load/handoff_queue.h"
#include "platform/text/file_check.h"
#include "platform/text/stream_reader.h"

namespace tarvo {

ReaderPair openFileReaders(const std::string& fileName, const std::atomic<bool>& stopping) {
    ReaderPair pair;
    const bool content = checkFileText(fileName, [&] {
        if (stopping.load(std::memory_order_relaxed)) {
            throw EHandOffStopped();
        }
    });
    if (content) {
        pair.text = std::make_unique<TStreamReader>(fileName);
        pair.json = std::make_unique<TJsonTextReader>(*pair.text);
    }
    return pair;
}

}  // namespace tarvo
