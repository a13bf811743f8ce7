/*
 * Inflates gzip data behind the Decompressor interface, taking several members written one after
 * another as one stream. decompress narrows the caller's input view and output span by what zlib
 * used and wrote, and complete reports whether the last member read has ended. A single z_stream
 * is set up in the constructor, reset between members and freed in the destructor.
 */
#include "platform/text/gzip_decompressor.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace tarvo {

namespace {

// zlib counts in unsigned ints; larger pieces are taken in turns.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

class GzipDecompressor final : public Decompressor {
public:
    GzipDecompressor() {
        // 16 + the largest window: gzip members only, whatever window they were made with.
        if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~GzipDecompressor() override { inflateEnd(&stream_); }
    GzipDecompressor(const GzipDecompressor&) = delete;
    GzipDecompressor& operator=(const GzipDecompressor&) = delete;

    // Loops until the output is full, the input runs out or zlib makes no progress. On return `in`
    // holds the bytes not yet used and `out` the room not yet filled, so the caller can call again
    // with more of either.
    void decompress(std::string_view& in, std::span<char>& out) override {
        while (!out.empty()) {
            if (memberEnded_) {
                if (in.empty()) {
                    return;
                }
                // Whatever follows a member is the next member.
                inflateReset(&stream_);
                memberEnded_ = false;
            }
            // With 3 GiB of room, for example, each turn offers zlib at most 1 GiB and the loop
            // takes the rest on later turns.
            const auto given = static_cast<uInt>(std::min(in.size(), kMaxPiece));
            const auto room = static_cast<uInt>(std::min(out.size(), kMaxPiece));
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
            stream_.avail_in = given;
            stream_.next_out = reinterpret_cast<Bytef*>(out.data());
            stream_.avail_out = room;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            const std::size_t used = given - stream_.avail_in;
            const std::size_t written = room - stream_.avail_out;
            in.remove_prefix(used);
            out = out.subspan(written);
            switch (result) {
                case Z_OK:
                    break;
                case Z_STREAM_END:
                    memberEnded_ = true;
                    break;
                case Z_BUF_ERROR:  // nothing more without more input
                    return;
                case Z_MEM_ERROR:
                    throw std::bad_alloc();
                default:
                    throw EDamagedData();
            }
            // If neither side moved and no member ended, calling inflate again with the same state
            // would loop forever.
            if (used == 0 && written == 0 && !memberEnded_) {
                return;
            }
        }
    }

    // True only after a member's end. Bytes that follow start a new member and make it false again
    // until that member ends too.
    bool complete() override { return memberEnded_; }

private:
    z_stream stream_{};
    bool memberEnded_ = false;
};

}  // namespace

std::unique_ptr<Decompressor> makeGzipDecompressor() {
    return std::make_unique<GzipDecompressor>();
}

}  // namespace tarvo
