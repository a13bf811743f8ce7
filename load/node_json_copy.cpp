#include "load/node_json_copy.h"

#include <memory>
#include <optional>
#include <utility>

#include "convert/json_text.h"
#include "load/source_text.h"

namespace tarvo {

namespace {

// Raised from the reading when the copy is stopped.
struct Stopped {};

}  // namespace

NodeJsonCopy::NodeJsonCopy(DocumentSource source, std::uint64_t node)
    : source_(std::move(source)), node_(node) {
    worker_.start([this] { run(); });
}

NodeJsonCopy::~NodeJsonCopy() {
    worker_.stop();
    worker_.join();
}

void NodeJsonCopy::run() {
    try {
        const auto tick = [this] {
            if (worker_.stopping().load(std::memory_order_relaxed)) {
                throw Stopped{};
            }
        };
        // Where the node lies, then its text from another reading: the first may have let
        // the node's start go by the time it found its end.
        std::optional<TextSpan> span;
        {
            const std::unique_ptr<TTextReader> text = sourceText(source_);
            TJsonTextReader json(*text, source_.form);
            span = nodeTextSpan<char16_t>(json, node_, tick);
        }
        if (!span || !appendTextSpan<char16_t>(*sourceText(source_), *span, text_, tick)) {
            text_.clear();
            failure_ = "The node is no longer in the document's text";
        }
    } catch (const Stopped&) {
        text_.clear();
        stopped_ = true;
    } catch (const Exception& e) {
        text_.clear();
        failure_ = e.what();
    }
    finished_.store(true, std::memory_order_release);
}

}  // namespace tarvo
