#include "platform/text/xz_decompressor.h"

#include <lzma.h>

#include <cstdint>
#include <new>

namespace tarvo {

namespace {

class XzDecompressor final : public Decompressor {
public:
    XzDecompressor() {
        // Concatenated: streams (and the padding between them) one after the other, as xz
        // reads them.
        if (lzma_stream_decoder(&stream_, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
            throw std::bad_alloc();
        }
    }
    ~XzDecompressor() override { lzma_end(&stream_); }
    XzDecompressor(const XzDecompressor&) = delete;
    XzDecompressor& operator=(const XzDecompressor&) = delete;

    void decompress(std::string_view& in, std::span<char>& out) override {
        while (!out.empty() && !ended_) {
            if (!step(in, out, LZMA_RUN)) {
                return;
            }
        }
    }

    // Only the end of the input tells a concatenated decoder that no stream follows.
    bool complete() override {
        if (!ended_) {
            std::string_view none;
            char spare;
            std::span<char> out(&spare, 1);
            step(none, out, LZMA_FINISH);
        }
        return ended_;
    }

private:
    // One call of the decoder; whether it made progress.
    bool step(std::string_view& in, std::span<char>& out, lzma_action action) {
        stream_.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
        stream_.avail_in = in.size();
        stream_.next_out = reinterpret_cast<std::uint8_t*>(out.data());
        stream_.avail_out = out.size();
        const lzma_ret result = lzma_code(&stream_, action);
        const std::size_t used = in.size() - stream_.avail_in;
        const std::size_t written = out.size() - stream_.avail_out;
        in.remove_prefix(used);
        out = out.subspan(written);
        switch (result) {
            case LZMA_OK:
                break;
            case LZMA_STREAM_END:
                ended_ = true;
                break;
            case LZMA_BUF_ERROR:  // nothing more without more input
                return false;
            case LZMA_MEM_ERROR:
                throw std::bad_alloc();
            default:
                throw EDamagedData();
        }
        return used != 0 || written != 0;
    }

    lzma_stream stream_ = LZMA_STREAM_INIT;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decompressor> makeXzDecompressor() {
    return std::make_unique<XzDecompressor>();
}

}  // namespace tarvo
