/*
 * Lays out a value node's name and text as one arena block in memory of its own: narrow when both
 * fit a byte, sized in 2-byte units and rounded up to whole chunks.
 */
#include "model/value_block.h"

#include "model/text_layout.h"
#include "platform/exception.h"

namespace tarvo {

ValueBlock::ValueBlock(std::u16string_view name, std::u16string_view text) {
    if (name.size() > text_layout::kMaxLength || text.size() > text_layout::kMaxLength) {
        throw Exception("The tree has no room for more nodes");
    }
    narrow_ = text_layout::fitsNarrow(name) && text_layout::fitsNarrow(text);
    const auto nameLength = static_cast<std::uint32_t>(name.size());
    const std::uint64_t units = text_layout::blockUnits(nameLength, name, text, narrow_);
    constexpr std::uint64_t kChunkUnits = ChunkList<char16_t>::kChunkSize;
    // Rounds up: a block one unit past a chunk's size takes two chunks.
    chunks_ = static_cast<std::size_t>((units + kChunkUnits - 1) / kChunkUnits);
    units_.reset(
        static_cast<char16_t*>(detail::allocateChunk(chunks_ * kChunkUnits * sizeof(char16_t))));
    text_layout::writeBlock(units_.get(), nameLength, name, text, narrow_);
}

}  // namespace tarvo
