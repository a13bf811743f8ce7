#include "convert/token_walk.h"

#include <vector>

#include "convert/node_texts.h"
#include "convert/value_name.h"
#include "convert/value_text.h"
#include "platform/json/lane_scan.h"

namespace tarvo {
namespace {

// One object whose start has been handled and whose end has not: the walk's container
// stack. Arrays and constructors push nothing, so their elements hang from the object
// around them.
struct OpenObject {
    NodeId id;
    // The object's caption is its path, which every path inside it begins with; a root
    // object ("JSON") removes nothing from its members' names, recorded as length 0.
    std::size_t captionLength;
};

template <typename Unit>
class Walk {
public:
    Walk(BasicJsonReader<Unit>& reader, BasicTreeSink<Unit>& sink, const WalkLimits& limits)
        : reader_(reader), sink_(sink), limits_(limits) {}

    void run() {
        while (reader_.Read()) {
            switch (reader_.TokenType()) {
                case TJsonToken::StartObject:
                    startObject();
                    break;
                case TJsonToken::EndObject:
                    stack_.pop_back();
                    break;
                case TJsonToken::Integer:
                case TJsonToken::Float:
                case TJsonToken::String:
                case TJsonToken::Boolean:
                case TJsonToken::Null:
                    addChild();
                    break;
                default:
                    break;
            }
        }
    }

private:
    void startObject() {
        const std::basic_string_view<Unit> path = reader_.Path();
        const bool isRoot = stack_.empty();
        const BasicObjectStep<Unit> step{isRoot ? kNoParent : stack_.back().id, depth(),
                                         isRoot ? rootCaption<Unit>() : path, path};
        charge(step.caption);
        sink_.objectNode(step);
        stack_.push_back({nextId_++, isRoot ? 0 : path.size()});
    }

    void addChild() {
        std::basic_string_view<Unit> text;
        ValueKind kind = ValueKind::String;
        if (reader_.TokenType() == TJsonToken::String) {
            // A string is shown unchanged: handed on where the reader keeps it, as a
            // string of any length may be.
            text = reader_.Value().AsString();
        } else {
            text_.clear();
            kind = appendValueText(text_, reader_.TokenType(), reader_.Value(), separator_);
            text = text_;
        }
        const std::basic_string_view<Unit> path = reader_.Path();
        const bool isRoot = stack_.empty();
        const std::basic_string_view<Unit> name =
            isRoot ? path : valueName(path, stack_.back().captionLength);
        charge(name);
        sink_.valueNode({isRoot ? kNoParent : stack_.back().id, depth(), name, text, kind});
        ++nextId_;
    }

    std::uint32_t depth() const { return static_cast<std::uint32_t>(stack_.size()); }

    // The budget counts UTF-16 units whatever the text's form, so that a document over it
    // fails at the same node whichever way it is read.
    void charge(std::basic_string_view<Unit> caption) {
        captionUnits_ +=
            static_cast<std::size_t>(Utf16Length(caption.data(), caption.data() + caption.size()));
        if (captionUnits_ > limits_.captionBudget) {
            throw Exception(
                "The document is too large to show: its captions would exceed the memory set "
                "aside for them");
        }
    }

    BasicJsonReader<Unit>& reader_;
    BasicTreeSink<Unit>& sink_;
    const WalkLimits& limits_;
    std::vector<OpenObject> stack_;
    std::basic_string<Unit> text_;  // reused for every value text but strings
    DecimalSeparatorOnce separator_;
    NodeId nextId_ = 0;
    std::size_t captionUnits_ = 0;
};

}  // namespace

template <typename Unit>
void walkTokens(BasicJsonReader<Unit>& reader, BasicTreeSink<Unit>& sink,
                const WalkLimits& limits) {
    try {
        Walk<Unit>(reader, sink, limits).run();
    } catch (...) {
        sink.finish();
        throw;
    }
    sink.finish();
}

template void walkTokens(TJsonReader& reader, TreeSink& sink, const WalkLimits& limits);
template void walkTokens(TUtf8JsonReader& reader, Utf8TreeSink& sink, const WalkLimits& limits);

}  // namespace tarvo
