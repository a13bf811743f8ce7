/*
 * Wraps libbz2 as a Decompressor that decodes one bzip2 stream after another. decompress() gives
 * libbz2 at most kMaxPiece bytes each way per pass and moves `in` and `out` past what was used and
 * written. When a stream has ended and input remains, it restarts the stream state. complete()
 * reports whether the latest stream reached its end.
 */
#include "platform/text/bzip2_decompressor.h"

#include <bzlib.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace tarvo {

namespace {

// libbz2 counts in unsigned ints; larger pieces are taken in turns.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

class Bzip2Decompressor final : public Decompressor {
public:
    Bzip2Decompressor() { start(); }
    ~Bzip2Decompressor() override { BZ2_bzDecompressEnd(&stream_); }
    Bzip2Decompressor(const Bzip2Decompressor&) = delete;
    Bzip2Decompressor& operator=(const Bzip2Decompressor&) = delete;

    void decompress(std::string_view& in, std::span<char>& out) override {
        while (!out.empty()) {
            // After a stream's end with no input left, this returns with `out` not yet full.
            if (streamEnded_) {
                if (in.empty()) {
                    return;
                }
                // Whatever follows a stream is the next stream, as parallel compressors
                // write them.
                BZ2_bzDecompressEnd(&stream_);
                start();
            }
            // Capping at 2^30 keeps each count within libbz2's unsigned int; longer views take
            // several passes.
            const auto given = static_cast<unsigned>(std::min(in.size(), kMaxPiece));
            const auto room = static_cast<unsigned>(std::min(out.size(), kMaxPiece));
            // next_in is a non-const pointer in bz_stream, though decompressing only reads from
            // it.
            stream_.next_in = const_cast<char*>(in.data());
            stream_.avail_in = given;
            stream_.next_out = out.data();
            stream_.avail_out = room;
            const int result = BZ2_bzDecompress(&stream_);
            const std::size_t used = given - stream_.avail_in;
            const std::size_t written = room - stream_.avail_out;
            in.remove_prefix(used);
            out = out.subspan(written);
            if (result == BZ_STREAM_END) {
                streamEnded_ = true;
            } else if (result == BZ_MEM_ERROR) {
                throw std::bad_alloc();
            } else if (result != BZ_OK) {
                throw EDamagedData();
            }
            // No progress and no stream end means more input is needed; returning here keeps the
            // loop from spinning.
            if (used == 0 && written == 0 && !streamEnded_) {
                return;
            }
        }
    }

    bool complete() override { return streamEnded_; }

private:
    void start() {
        // The stream is zeroed before init; the two zeros ask for no verbosity and the
        // small-memory mode off.
        stream_ = {};
        streamEnded_ = false;
        if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) {
            throw std::bad_alloc();
        }
    }

    bz_stream stream_{};
    bool streamEnded_ = false;
};

}  // namespace

std::unique_ptr<Decompressor> makeBzip2Decompressor() {
    return std::make_unique<Bzip2Decompressor>();
}

}  // namespace tarvo
