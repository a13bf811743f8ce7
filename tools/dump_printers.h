#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Puts a line's pieces (node_texts.h) to the output: the node's parts in the units of the
// text walked, the joining pieces in UTF-16, each encoded as it needs.
struct PutTo {
    Utf8Writer& out;
    void operator()(std::u16string_view piece) const { out.write(piece); }
    void operator()(std::u8string_view piece) const { out.write(piece); }
};

// The listing: a section line per object with a path, a key line per value.
template <typename Unit>
class ListingPrinter final : public BasicTreeSink<Unit> {
public:
    explicit ListingPrinter(Utf8Writer& out) : out_(out) {}
    void objectNode(const BasicObjectStep<Unit>& step) override {
        if (!step.path.empty()) {
            putSectionLine(PutTo{out_}, step.path);
            out_.write('\n');
        }
    }
    void valueNode(const BasicValueStep<Unit>& step) override {
        putKeyLine(PutTo{out_}, step.name, step.text, step.kind);
        out_.write('\n');
    }
    void finish() override { out_.flush(); }

private:
    Utf8Writer& out_;
};

// The tree: a line per node in creation order, indented two spaces per level, with the
// icon index before the caption.
template <typename Unit>
class TreePrinter final : public BasicTreeSink<Unit> {
public:
    explicit TreePrinter(Utf8Writer& out) : out_(out) {}
    void objectNode(const BasicObjectStep<Unit>& step) override {
        startLine(step.depth, kIconObject);
        out_.write(step.caption);
        out_.write('\n');
    }
    void valueNode(const BasicValueStep<Unit>& step) override {
        startLine(step.depth, kindIcon(step.kind));
        putValueCaption(PutTo{out_}, step.name, step.text, step.kind);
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
};

}  // namespace tarvo
