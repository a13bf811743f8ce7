#include "convert/token_walk.h"

#include <cstdint>
#include <cstring>
#include <string_view>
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
    // The caption's length in UTF-16 units (0 for a root), so that the caption of an object
    // inside it is charged by counting only what its path adds.
    std::size_t captionUnits;
};

// The UTF-16 units of a caption, which the budget counts.
std::size_t utf16Units(std::u16string_view caption) {
    return caption.size();
}

// Most captions in bytes are short names all in ASCII, told so by two overlapping loads
// without counting their characters; others are counted.
std::size_t utf16Units(std::u8string_view caption) {
    const std::size_t size = caption.size();
    const char8_t* const bytes = caption.data();
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    if (size >= 8 && size <= 16) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + size - 8, 8);
        if (((head | tail) & kHighBits) == 0) {
            return size;
        }
    } else if (size >= 4 && size < 8) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + size - 4, 4);
        if (((head | tail) & static_cast<std::uint32_t>(kHighBits)) == 0) {
            return size;
        }
    }
    return static_cast<std::size_t>(Utf16Length(bytes, bytes + size));
}

// `Reader` is the reader's own type where it is known, so that its calls need not go
// through the virtual table.
template <typename Unit, typename Reader>
class Walk {
public:
    Walk(Reader& reader, BasicTreeSink<Unit>& sink, const WalkLimits& limits)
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
                case TJsonToken::StartArray:
                    arrayOpened_ = true;
                    continue;
                case TJsonToken::EndArray:
                    if (arrayOpened_) {
                        emptyArray();
                    }
                    break;
                case TJsonToken::Comment:
                    continue;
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
            arrayOpened_ = false;
        }
    }

private:
    void startObject() {
        const std::basic_string_view<Unit> path = reader_.Path();
        const bool isRoot = stack_.empty();
        const BasicObjectStep<Unit> step{isRoot ? kNoParent : stack_.back().id, depth(),
                                         isRoot ? rootCaption<Unit>() : path, path};
        const std::size_t units = isRoot ? rootCaption<Unit>().size()
                                         : stack_.back().captionUnits +
                                               utf16Units(path.substr(stack_.back().captionLength));
        charge(units);
        sink_.objectNode(step);
        stack_.push_back({nextId_++, isRoot ? 0 : path.size(), isRoot ? 0 : units});
    }

    void addChild() {
        const std::basic_string_view<Unit> name = chargedName();
        const NodeId parent = parentId();
        // A string's text is handed on where the reader keeps it, as a string of any length
        // may be.
        withValueText(reader_.TokenType(), reader_.Value(), separator_, numberText_,
                      [&](std::basic_string_view<Unit> text, ValueKind kind) {
                          sink_.valueNode({parent, depth(), name, text, kind, reader_.Written()});
                      });
        ++nextId_;
    }

    // Named and charged as a value at its place would be.
    void emptyArray() { sink_.emptyArray({parentId(), chargedName(), nextId_}); }

    // The name a value at the reader's place is shown under, charged to the budget.
    std::basic_string_view<Unit> chargedName() {
        const std::basic_string_view<Unit> path = reader_.Path();
        const std::basic_string_view<Unit> name =
            stack_.empty() ? path : valueName(path, stack_.back().captionLength);
        charge(utf16Units(name));
        return name;
    }
    NodeId parentId() const { return stack_.empty() ? kNoParent : stack_.back().id; }

    std::uint32_t depth() const { return static_cast<std::uint32_t>(stack_.size()); }

    // The budget counts UTF-16 units whatever the text's form, so that a document over it
    // fails at the same node whichever way it is read.
    void charge(std::size_t captionUnits) {
        captionUnits_ += captionUnits;
        // Compared apart, so that no sum of them overflows.
        const std::size_t grown = limits_.captionUnitsPerNode * (std::size_t{nextId_} + 1);
        if (captionUnits_ > limits_.captionBudget &&
            captionUnits_ - limits_.captionBudget > grown) {
            throw Exception(
                "The document is too large to show: its captions would exceed the memory set "
                "aside for them");
        }
    }

    Reader& reader_;
    BasicTreeSink<Unit>& sink_;
    const WalkLimits& limits_;
    std::vector<OpenObject> stack_;
    NumberTextRoom<Unit> numberText_;
    DecimalSeparatorOnce separator_;
    NodeId nextId_ = 0;
    // The last token but comments started an array.
    bool arrayOpened_ = false;
    std::size_t captionUnits_ = 0;
};

}  // namespace

template <typename Unit>
void walkTokens(BasicJsonReader<Unit>& reader, BasicTreeSink<Unit>& sink,
                const WalkLimits& limits) {
    try {
        if (auto* text = dynamic_cast<BasicJsonTextReader<Unit>*>(&reader)) {
            Walk<Unit, BasicJsonTextReader<Unit>>(*text, sink, limits).run();
        } else {
            Walk<Unit, BasicJsonReader<Unit>>(reader, sink, limits).run();
        }
    } catch (...) {
        sink.finish();
        throw;
    }
    sink.finish();
}

template void walkTokens(TJsonReader& reader, TreeSink& sink, const WalkLimits& limits);
template void walkTokens(TUtf8JsonReader& reader, Utf8TreeSink& sink, const WalkLimits& limits);

}  // namespace tarvo
