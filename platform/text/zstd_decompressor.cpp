#include "platform/text/zstd_decompressor.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <new>

namespace tarvo {

namespace {

class ZstdDecompressor final : public Decompressor {
public:
    ZstdDecompressor() : stream_(ZSTD_createDStream()) {
        if (stream_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~ZstdDecompressor() override { ZSTD_freeDStream(stream_); }
    ZstdDecompressor(const ZstdDecompressor&) = delete;
    ZstdDecompressor& operator=(const ZstdDecompressor&) = delete;

    // Frames follow one another in one stream: each call goes on into the next frame.
    void decompress(std::string_view& in, std::span<char>& out) override {
        while (!out.empty()) {
            ZSTD_inBuffer input{in.data(), in.size(), 0};
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            const std::size_t hint = ZSTD_decompressStream(stream_, &output, &input);
            in.remove_prefix(input.pos);
            out = out.subspan(output.pos);
            if (ZSTD_isError(hint)) {
                if (ZSTD_getErrorCode(hint) == ZSTD_error_memory_allocation) {
                    throw std::bad_alloc();
                }
                throw EDamagedData();
            }
            const bool progress = input.pos != 0 || output.pos != 0;
            // 0: a frame was decoded and flushed whole. Asked again without input, the
            // stream waits for the next frame's header, which is no cut.
            if (hint == 0) {
                frameEnded_ = true;
            } else if (progress) {
                frameEnded_ = false;
            }
            if (!progress) {
                return;
            }
        }
    }

    bool complete() override { return frameEnded_; }

private:
    ZSTD_DStream* stream_;
    bool frameEnded_ = false;
};

}  // namespace

std::unique_ptr<Decompressor> makeZstdDecompressor() {
    return std::make_unique<ZstdDecompressor>();
}

}  // namespace tarvo
