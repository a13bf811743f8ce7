#include "platform/text/file_check.h"

#include <memory>
#include <string_view>

#include "platform/text/file_text.h"
#include "platform/text/input_file.h"
#include "platform/text/text_decoder.h"

namespace tarvo {

bool checkFileText(const std::string& fileName, const std::function<void()>& afterBlock,
                   std::size_t blockSize) {
    InputFile file(fileName);
    TextDecoder decoder;
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    const auto units = std::make_unique_for_overwrite<char16_t[]>(TextDecoder::maxUnits(blockSize));
    bool content = false;
    while (const std::size_t count = file.read(block.get(), blockSize)) {
        const std::string_view bytes(block.get(), count);
        // Once the text is known to hold something, the rest needs checking only.
        if (content) {
            decoder.check(bytes);
        } else {
            const char16_t* const end = decoder.decode(bytes, units.get());
            content = !holdsOnlyLineBreaks(std::u16string_view(units.get(), end));
        }
        if (afterBlock) {
            afterBlock();
        }
    }
    decoder.finish();
    return content;
}

}  // namespace tarvo
