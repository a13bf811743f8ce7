#include "platform/text/utf8_writer.h"

#include <algorithm>
#include <utility>

#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace tarvo {

Utf8Writer::Utf8Writer(Drain drain, std::size_t capacity)
    : drain_(std::move(drain)),
      capacity_(std::max(capacity, kMinCapacity)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

void Utf8Writer::write(std::u16string_view text) {
    while (!text.empty()) {
        const std::size_t room = (capacity_ - used_) / maxUtf8Size(1);
        if (room < 2) {
            flush();
            continue;
        }
        std::size_t units = std::min(room, text.size());
        // A pair stays together: its high half waits for the next piece with its low half.
        if (units < text.size() && isHighSurrogate(text[units - 1])) {
            --units;
        }
        used_ = static_cast<std::size_t>(writeUtf8(buffer_.get() + used_, text.substr(0, units)) -
                                         buffer_.get());
        text.remove_prefix(units);
    }
}

void Utf8Writer::write(char ascii, std::size_t count) {
    while (count != 0) {
        if (used_ == capacity_) {
            flush();
        }
        const std::size_t run = std::min(count, capacity_ - used_);
        std::fill_n(buffer_.get() + used_, run, ascii);
        used_ += run;
        count -= run;
    }
}

void Utf8Writer::flush() {
    if (used_ != 0) {
        drain_(std::string_view(buffer_.get(), std::exchange(used_, 0)));
    }
}

}  // namespace tarvo
