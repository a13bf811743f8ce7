#include "load/node_json_copy.h"

#include <memory>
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
        const std::unique_ptr<TTextReader> text = sourceText(source_);
        TJsonTextReader json(*text, source_.form);
        const bool found = appendNodeJson<char16_t>(json, node_, text_, [this] {
            if (worker_.stopping().load(std::memory_order_relaxed)) {
                throw Stopped{};
            }
        });
        if (!found) {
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
