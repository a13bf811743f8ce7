#include "platform/text/file_text.h"

#include <memory>

#include "platform/huge_pages.h"
#include "platform/text/input_file.h"
#include "platform/text/text_decoder.h"

namespace tarvo {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Reserves room for a text of up to `units` units, on huge pages where the system gives
// them.
void reserveText(std::u16string& text, std::size_t units) {
    text.reserve(units);
    adviseHugePages(text.data(), text.capacity() * sizeof(char16_t));
}

}  // namespace

std::u16string decodeText(std::string_view bytes) {
    TextDecoder decoder;
    std::u16string text;
    reserveText(text, TextDecoder::maxUnits(bytes.size()));
    decoder.decode(bytes, text);
    decoder.finish();
    return text;
}

std::u16string readFileText(const std::string& fileName) {
    InputFile file(fileName);
    TextDecoder decoder;
    std::u16string text;
    // A file never decodes to more units than it has bytes. For a large file the reserved
    // room that is never written (half of it for UTF-16) costs address space, not memory.
    reserveText(text, TextDecoder::maxUnits(file.sizeHint()));
    const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
    while (const std::size_t count = file.read(block.get(), kBlockSize)) {
        decoder.decode(std::string_view(block.get(), count), text);
    }
    decoder.finish();
    return text;
}

bool holdsOnlyLineBreaks(std::u16string_view text) {
    return text.find_first_not_of(u"\r\n") == std::u16string_view::npos;
}

}  // namespace tarvo
