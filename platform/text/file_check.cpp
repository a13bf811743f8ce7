#include "platform/text/file_check.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/text/file_bytes.h"
#include "platform/text/file_text.h"
#include "platform/text/input_file.h"
#include "platform/text/text_decoder.h"
#include "platform/thread_cpu_time.h"

namespace tarvo {

namespace {

// Below this many blocks left to check, a second thread costs more than it saves.
constexpr std::uint64_t kSplitFromBlocks = 64;

// The first byte from `at` on that is no UTF-8 continuation byte, looking at most three
// bytes on: where a character may start, as a character has at most three of them.
std::uint64_t characterStart(const InputFile& file, std::uint64_t at) {
    char bytes[3];
    const std::size_t count = file.readAt(bytes, sizeof bytes, at);
    std::size_t skipped = 0;
    while (skipped < count && (static_cast<unsigned char>(bytes[skipped]) & 0xC0) == 0x80) {
        ++skipped;
    }
    return at + skipped;
}

// Checks the UTF-8 bytes of `file` from `from`, where a character starts, to its end,
// until `stop` is set, counting in `checked` the bytes checked.
void checkRest(const InputFile& file, std::uint64_t from, std::size_t blockSize,
               const std::atomic<bool>& stop, std::atomic<std::uint64_t>& checked) {
    TextDecoder decoder = TextDecoder::utf8From(from);
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    for (std::uint64_t at = from; !stop.load(std::memory_order_relaxed);) {
        const std::size_t count = file.readAt(block.get(), blockSize, at);
        if (count == 0) {
            decoder.finish();
            return;
        }
        decoder.check(std::string_view(block.get(), count));
        at += count;
        checked.fetch_add(count, std::memory_order_relaxed);
    }
}

// Sets a flag when it goes, however its scope is left.
class RaiseOnExit {
public:
    explicit RaiseOnExit(std::atomic<bool>& flag) : flag_(flag) {}
    ~RaiseOnExit() { flag_.store(true, std::memory_order_relaxed); }
    RaiseOnExit(const RaiseOnExit&) = delete;
    RaiseOnExit& operator=(const RaiseOnExit&) = delete;

private:
    std::atomic<bool>& flag_;
};

// A compressed file's text, read and kept as it is checked, while writing the rest of it
// would cost at most half the processor time decompressing all of it again would: the walk
// then reads it instead of decompressing it again. Fast decompressors (zstd) mostly cost
// less than writing, slow ones (xz, bzip2) far more, and what writing costs changes as the
// kernel finds memory for the file (see CONTRIBUTING.md).
class KeptText {
public:
    // Each stretch of this much text is judged on its own: the cost of writing changes as
    // the kernel finds memory for the file.
    static constexpr std::uint64_t kStretch = std::uint64_t{16} << 20;

    // Keeps nothing when `folder` is empty.
    KeptText(FileBytes& bytes, const std::string& folder)
        : bytes_(bytes), text_(folder.empty() ? nullptr : TextSpool::make(folder)) {}

    // As FileBytes::read.
    std::size_t read(char* to, std::size_t size) {
        if (!text_) {
            return bytes_.read(to, size);
        }
        const std::chrono::nanoseconds start = threadCpuTime();
        const std::size_t count = bytes_.read(to, size);
        const std::chrono::nanoseconds read = threadCpuTime();
        if (!text_->append(std::string_view(to, count))) {
            text_.reset();
            return count;
        }
        decompressing_ += read - start;
        writing_ += threadCpuTime() - read;
        if (text_->size() >= stretchEnd_) {
            if (2 * static_cast<double>(writing_.count()) * shareLeft() >
                static_cast<double>(decompressing_.count())) {
                text_.reset();
            }
            stretchEnd_ += kStretch;
            decompressing_ = writing_ = {};
        }
        return count;
    }
    std::unique_ptr<TextSpool> take() { return std::move(text_); }

private:
    // The share of the file still to be decompressed; all of it when its size is unknown.
    double shareLeft() {
        const auto size = static_cast<double>(bytes_.file().sizeHint());
        const auto used = static_cast<double>(bytes_.fileBytesUsed());
        return size > used ? 1 - used / size : size == 0 ? 1 : 0;
    }

    FileBytes& bytes_;
    std::unique_ptr<TextSpool> text_;
    // Where the stretch being read ends, and what it has cost so far.
    std::uint64_t stretchEnd_ = kStretch;
    std::chrono::nanoseconds decompressing_{0};
    std::chrono::nanoseconds writing_{0};
};

}  // namespace

FileTextCheck checkFileText(const std::string& fileName,
                            const std::function<void(std::uint64_t checked)>& afterBlock,
                            std::size_t blockSize, const std::string& keepIn) {
    FileBytes bytes(std::make_unique<InputFile>(fileName), blockSize);
    const InputFile& file = bytes.file();
    TextDecoder decoder;
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    const bool compressed = bytes.compression() != Compression::None;
    KeptText kept(bytes, compressed ? keepIn : std::string());
    std::atomic<std::uint64_t> restChecked = 0;
    const auto after = [&] {
        if (afterBlock) {
            afterBlock(bytes.fileBytesUsed() + restChecked.load(std::memory_order_relaxed));
        }
    };

    // Decoded until the text shows more than line breaks.
    std::uint64_t done = 0;
    {
        const auto units =
            std::make_unique_for_overwrite<char16_t[]>(TextDecoder::maxUnits(blockSize));
        for (bool content = false; !content;) {
            const std::size_t count = kept.read(block.get(), blockSize);
            if (count == 0) {
                decoder.finish();
                return {false, bytes.compression(), compressed ? done : 0, nullptr};
            }
            const char16_t* const end =
                decoder.decode(std::string_view(block.get(), count), units.get());
            content = !holdsOnlyLineBreaks(std::u16string_view(units.get(), end));
            done += count;
            after();
        }
    }

    // Only checked from here on. A big UTF-8 file's second half is checked on a second
    // thread meanwhile: a character starts there, so each half is checked on its own. A
    // compressed file can only be decompressed from its start.
    const std::uint64_t size = file.sizeHint();
    std::uint64_t end = UINT64_MAX;
    std::atomic<bool> stop = false;
    std::future<void> rest;
    if (!compressed && decoder.decodesUtf8() && size > done &&
        size - done >= kSplitFromBlocks * blockSize) {
        end = characterStart(file, done + (size - done) / 2);
        rest = std::async(std::launch::async, checkRest, std::cref(file), end, blockSize,
                          std::cref(stop), std::ref(restChecked));
    }
    // Leaving early, by an error or by `afterBlock`, stops the second thread; the future
    // waits for it to end before the file goes.
    const RaiseOnExit stopRest(stop);

    for (;;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, end - done));
        const std::size_t count = wanted == 0 ? 0 : kept.read(block.get(), wanted);
        if (count == 0) {
            break;
        }
        decoder.check(std::string_view(block.get(), count));
        done += count;
        after();
    }
    if (!rest.valid()) {
        decoder.finish();
        return {true, bytes.compression(), compressed ? done : 0, kept.take()};
    }
    if (done < end) {
        // The file got shorter than its size said: it ended in this half.
        decoder.finish();
    } else if (decoder.endsInsideCharacter()) {
        // A character cut by the split: the byte there is no continuation byte, so it
        // raises the error a whole check raises, as the end of the file would.
        char next;
        if (file.readAt(&next, 1, end) == 0) {
            decoder.finish();
        }
        decoder.check(std::string_view(&next, 1));
    }
    while (rest.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        after();
    }
    rest.get();
    return {true, Compression::None, 0, nullptr};
}

}  // namespace tarvo
