#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvo {

// Every text the user sees of a node is put together here: the root's caption, object and
// value captions, section and key lines, the kind suffixes and the icon of each kind. The
// tree, the listing, tarvo-dump, the fuzz checks and the tests all build them through
// these functions, so none of them can disagree with another.

// What a value node holds; stored with the node in place of its suffix.
enum class ValueKind : std::uint8_t { Integer, Float, String, Boolean, Null };

// Icon indices into the window's node pictures.
enum IconIndex : int {
    kIconObject = 0,
    kIconString = 1,
    kIconNumber = 2,  // integers, floats and booleans
    kIconNull = 3,
};

inline constexpr std::u16string_view kRootCaption = u"JSON";

namespace detail {
// An ASCII text's UTF-8 bytes, made from its UTF-16 form when compiled, so that each text
// is spelled once.
template <std::size_t kSize>
struct AsciiBytes {
    explicit constexpr AsciiBytes(std::u16string_view text) {
        for (std::size_t i = 0; i < kSize; ++i) {
            bytes[i] = static_cast<char8_t>(text[i]);
        }
    }
    char8_t bytes[kSize] = {};
};
inline constexpr AsciiBytes<kRootCaption.size()> kRootCaptionBytes(kRootCaption);
}  // namespace detail

// The root's caption in the units of the text walked: UTF-16, or UTF-8 bytes.
template <typename Unit>
constexpr std::basic_string_view<Unit> rootCaption() {
    if constexpr (std::is_same_v<Unit, char8_t>) {
        return {detail::kRootCaptionBytes.bytes, kRootCaption.size()};
    } else {
        return kRootCaption;
    }
}

// The pieces below are string_view literals, whose lengths are known when compiled rather
// than counted at every line.
constexpr std::u16string_view kindSuffix(ValueKind kind) {
    using namespace std::string_view_literals;
    switch (kind) {
        case ValueKind::Integer:
            return u" (integer)"sv;
        case ValueKind::Float:
            return u" (float)"sv;
        case ValueKind::String:
            return u" (string)"sv;
        case ValueKind::Boolean:
            return u" (bool)"sv;
        case ValueKind::Null:
            break;
    }
    return {};
}

constexpr int kindIcon(ValueKind kind) {
    switch (kind) {
        case ValueKind::String:
            return kIconString;
        case ValueKind::Null:
            return kIconNull;
        case ValueKind::Integer:
        case ValueKind::Float:
        case ValueKind::Boolean:
            break;
    }
    return kIconNumber;
}

// The texts as pieces in order, handed to `put`: the node's own parts as the caller keeps
// them (a string view, a stored text), the joining pieces as std::u16string_view. A caller
// with its own kind of output (a QString, a length count, a search) supplies the `put`.

namespace detail {
template <typename Put, typename Text>
void putNamedValue(Put&& put, const Text& name, std::u16string_view joint, const Text& text,
                   ValueKind kind) {
    put(name);
    put(joint);
    put(text);
    put(kindSuffix(kind));
}
}  // namespace detail

// "name:text (kind)": the caption of a value node.
template <typename Put, typename Text>
void putValueCaption(Put&& put, const Text& name, const Text& text, ValueKind kind) {
    using namespace std::string_view_literals;
    detail::putNamedValue(put, name, u":"sv, text, kind);
}

// "name = text (kind)": the listing line of a value node.
template <typename Put, typename Text>
void putKeyLine(Put&& put, const Text& name, const Text& text, ValueKind kind) {
    using namespace std::string_view_literals;
    detail::putNamedValue(put, name, u" = "sv, text, kind);
}

// "[path]": the listing line of an object node whose path is not empty.
template <typename Put, typename Text>
void putSectionLine(Put&& put, const Text& path) {
    using namespace std::string_view_literals;
    put(u"["sv);
    put(path);
    put(u"]"sv);
}

// "text (kind)": a value text as a caption or key line ends.
template <typename Put, typename Text>
void putShownValue(Put&& put, const Text& text, ValueKind kind) {
    put(text);
    put(kindSuffix(kind));
}

namespace detail {
struct AppendTo {
    std::u16string& out;
    void operator()(std::u16string_view piece) const { out.append(piece); }
};
}  // namespace detail

inline void appendValueCaption(std::u16string& out, std::u16string_view name,
                               std::u16string_view text, ValueKind kind) {
    putValueCaption(detail::AppendTo{out}, name, text, kind);
}

inline void appendKeyLine(std::u16string& out, std::u16string_view name, std::u16string_view text,
                          ValueKind kind) {
    putKeyLine(detail::AppendTo{out}, name, text, kind);
}

inline void appendSectionLine(std::u16string& out, std::u16string_view path) {
    putSectionLine(detail::AppendTo{out}, path);
}

inline void appendShownValue(std::u16string& out, std::u16string_view text, ValueKind kind) {
    putShownValue(detail::AppendTo{out}, text, kind);
}

}  // namespace tarvo
