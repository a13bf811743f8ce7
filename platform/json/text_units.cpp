#include "platform/json/text_units.h"

#include "platform/text/text_decoder.h"

namespace tarvo {

std::u16string Utf16Of(std::u8string_view text) {
    std::u16string units;
    // Decoded as UTF-8 from the first byte: a leading U+FEFF is part of the text, not a mark.
    TextDecoder::utf8From(0).decode(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), units);
    return units;
}

}  // namespace tarvo
