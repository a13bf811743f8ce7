/*
 * Replays a range of a NodeStore snapshot as walk steps for a Utf8TreeSink, in batches. The
 * constructor seeds open_ with the first node's ancestors. replay then keeps open_ as the chain of
 * objects above the next node, giving each step its depth, and converts texts to UTF-8 in separate
 * buffers.
 */
#include "model/stored_steps.h"

#include <algorithm>
#include <string_view>

#include "platform/text/utf8.h"

namespace tarvo {
namespace {

// A stored text in UTF-8: a narrow text of ASCII as it is stored, any other one encoded
// into `room`.
std::u8string_view utf8Of(const StoredText& text, std::string& room) {
    // A narrow unit is one byte. The ASCII prefix is copied as it is, and each byte from 0x80 up
    // becomes two UTF-8 bytes, so 0xE9 gives 0xC3 0xA9.
    if (text.narrow) {
        const auto* units = static_cast<const unsigned char*>(text.data);
        const unsigned char* end = units + text.length;
        const unsigned char* wide =
            std::find_if(units, end, [](unsigned char c) { return c >= 0x80; });
        if (wide == end) {
            return {reinterpret_cast<const char8_t*>(units), text.length};
        }
        room.assign(units, wide);
        for (const unsigned char* unit = wide; unit != end; ++unit) {
            if (*unit < 0x80) {
                room += static_cast<char>(*unit);
            } else {
                room += static_cast<char>(0xC0 | (*unit >> 6));
                room += static_cast<char>(0x80 | (*unit & 0x3F));
            }
        }
    } else {
        room.clear();
        appendUtf8(room, std::u16string_view(static_cast<const char16_t*>(text.data), text.length));
    }
    return {reinterpret_cast<const char8_t*>(room.data()), room.size()};
}

}  // namespace

// Following parents up from `first` yields innermost first, hence the reverse. With an empty range
// open_ stays empty.
StoredStepReplay::StoredStepReplay(const NodeStore::Snapshot& nodes, NodeStore::Id first,
                                   NodeStore::Id last)
    : nodes_(nodes), next_(first), last_(std::min<NodeStore::Id>(last, nodes.size())) {
    if (first < last_) {
        for (NodeStore::Id up = nodes_.parent(first); up != NodeStore::kNone;
             up = nodes_.parent(up)) {
            open_.push_back(up);
        }
        std::reverse(open_.begin(), open_.end());
    }
}

bool StoredStepReplay::replay(Utf8TreeSink& sink, std::size_t count) {
    // The sum is taken in std::size_t, so a large count cannot wrap the id before it is clamped to
    // last_.
    const NodeStore::Id end =
        static_cast<NodeStore::Id>(std::min<std::size_t>(last_, std::size_t{next_} + count));
    for (; next_ < end; ++next_) {
        const NodeStore::Id id = next_;
        const NodeStore::Id parent = nodes_.parent(id);
        // Nodes come in id order, so when the next node's parent is not the innermost open object,
        // the objects after that parent are closed and dropped; the number left is the depth.
        while (!open_.empty() && open_.back() != parent) {
            open_.pop_back();
        }
        const auto depth = static_cast<std::uint32_t>(open_.size());
        if (nodes_.isValue(id)) {
            // Name and text use separate rooms because both views must stay valid until valueNode
            // returns.
            sink.valueNode({parent, depth, utf8Of(nodes_.name(id), nameRoom_),
                            utf8Of(nodes_.text(id), textRoom_), nodes_.kind(id)});
        } else {
            sink.objectNode({parent, depth, utf8Of(nodes_.objectCaption(id), captionRoom_),
                             utf8Of(nodes_.path(id), pathRoom_)});
            open_.push_back(id);
        }
    }
    return next_ < last_;
}

}  // namespace tarvo
