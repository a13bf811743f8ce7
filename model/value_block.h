#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/chunked_array.h"

namespace tarvo {

// A value node's name and text laid out as a NodeStore keeps them, in whole chunks of its
// text arena: the walk's worker lays out a long text and the store adopts the chunks, so
// the UI thread neither copies the text nor waits for its memory.
class ValueBlock {
public:
    // A text this long gets whole chunks of the arena to itself anyway, so laying it out
    // apart costs no more memory than copying it into the store.
    static constexpr std::size_t kMinText = ChunkList<char16_t>::kChunkSize;

    // Raises Exception "The tree has no room for more nodes" for a text too long to keep.
    ValueBlock(std::u16string_view name, std::u16string_view text);

private:
    friend class NodeStore;

    std::unique_ptr<char16_t, detail::ChunkDeleter> units_;
    std::size_t chunks_ = 0;
    bool narrow_ = false;
};

}  // namespace tarvo
