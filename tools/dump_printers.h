#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "convert/node_texts.h"
#include "convert/tree_sink.h"
#include "platform/exception.h"
#include "platform/text/utf8_writer.h"

// tarvo-dump's two ways of printing a walk, for steps in UTF-16 units or in UTF-8 bytes.

namespace tarvo {

// Output lost on the way out: reported, never taken for success.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// Puts a line's pieces (node_texts.h) to the output, each encoded as it needs.
struct PutTo {
    Utf8Writer& out;
    void operator()(std::u16string_view piece) const { out.write(piece); }
    void operator()(std::u8string_view piece) const { out.write(piece); }
};

namespace detail {
struct CountBytes {
    std::size_t& count;
    constexpr void operator()(std::u8string_view piece) const { count += piece.size(); }
};

// The most bytes a UTF-8 line's joining pieces and its end take: `putPieces` puts a line
// with empty parts of the node's own, for each kind of value.
template <typename PutPieces>
constexpr std::size_t longestRest(PutPieces putPieces) {
    std::size_t longest = 0;
    for (const ValueKind kind : kValueKinds) {
        std::size_t count = 1;
        putPieces(CountBytes{count}, kind);
        longest = std::max(longest, count);
    }
    return longest;
}

inline constexpr std::size_t kKeyLineRest = longestRest([](auto put, ValueKind kind) {
    putKeyLine<char8_t>(put, std::u8string_view(), std::u8string_view(), kind);
});
inline constexpr std::size_t kSectionLineRest =
    longestRest([](auto put, ValueKind) { putSectionLine<char8_t>(put, std::u8string_view()); });

// Puts a line's pieces with `putPieces`, then its end. A UTF-8 line, whose own parts take
// `partsSize` bytes and the rest at most `restSize`, goes into one stretch of the output's
// buffer when it fits, sparing each piece its check for room.
template <typename Unit, typename PutPieces>
void putLine(Utf8Writer& out, std::size_t partsSize, std::size_t restSize, PutPieces putPieces) {
    if constexpr (std::is_same_v<Unit, char8_t>) {
        if (auto stretch = out.reserve(partsSize + restSize)) {
            putPieces(*stretch);
            (*stretch)('\n');
            out.close(*stretch);
            return;
        }
    }
    putPieces(PutTo{out});
    out.write('\n');
}
}  // namespace detail

// A value's text as read, or as written where the document writes it otherwise.
template <typename Unit>
std::basic_string_view<Unit> shownText(const BasicValueStep<Unit>& step, bool asWritten) {
    return asWritten && !step.written.empty() ? step.written : step.text;
}

// The listing: a section line per object with a path, a key line per value.
template <typename Unit>
class ListingPrinter final : public BasicTreeSink<Unit> {
public:
    ListingPrinter(Utf8Writer& out, bool asWritten) : out_(out), asWritten_(asWritten) {}
    void objectNode(const BasicObjectStep<Unit>& step) override {
        if (!step.path.empty()) {
            detail::putLine<Unit>(out_, step.path.size(), detail::kSectionLineRest,
                                  [&step](auto&& put) { putSectionLine<Unit>(put, step.path); });
        }
    }
    void valueNode(const BasicValueStep<Unit>& step) override {
        const std::basic_string_view<Unit> text = shownText(step, asWritten_);
        detail::putLine<Unit>(
            out_, step.name.size() + text.size(), detail::kKeyLineRest,
            [&step, text](auto&& put) { putKeyLine<Unit>(put, step.name, text, step.kind); });
    }
    void finish() override { out_.flush(); }

private:
    Utf8Writer& out_;
    bool asWritten_;
};

// The tree: a line per node in creation order, indented two spaces per level, with the
// icon index before the caption.
template <typename Unit>
class TreePrinter final : public BasicTreeSink<Unit> {
public:
    TreePrinter(Utf8Writer& out, bool asWritten) : out_(out), asWritten_(asWritten) {}
    void objectNode(const BasicObjectStep<Unit>& step) override {
        startLine(step.depth, kIconObject);
        out_.write(step.caption);
        out_.write('\n');
    }
    void valueNode(const BasicValueStep<Unit>& step) override {
        startLine(step.depth, kindIcon(step.kind));
        putValueCaption<Unit>(PutTo{out_}, step.name, shownText(step, asWritten_), step.kind);
        out_.write('\n');
    }
    void finish() override { out_.flush(); }

private:
    void startLine(std::uint32_t depth, int icon) {
        out_.write(' ', 2 * std::size_t{depth});
        out_.write(static_cast<char>('0' + icon));
        out_.write(' ');
    }
    Utf8Writer& out_;
    bool asWritten_;
};

}  // namespace tarvo
