#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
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
inline constexpr ValueKind kValueKinds[] = {ValueKind::Integer, ValueKind::Float, ValueKind::String,
                                            ValueKind::Boolean, ValueKind::Null};

// Icon indices into the window's node pictures.
enum IconIndex : int {
    kIconObject = 0,
    kIconString = 1,
    kIconNumber = 2,  // integers, floats and booleans
    kIconNull = 3,
};

// The texts, spelled once in UTF-16; a walk of UTF-8 bytes takes them through inUnits.
inline constexpr std::u16string_view kRootCaption = u"JSON";
inline constexpr std::u16string_view kIntegerSuffix = u" (integer)";
inline constexpr std::u16string_view kFloatSuffix = u" (float)";
inline constexpr std::u16string_view kStringSuffix = u" (string)";
inline constexpr std::u16string_view kBooleanSuffix = u" (bool)";
inline constexpr std::u16string_view kCaptionJoint = u":";
inline constexpr std::u16string_view kKeyLineJoint = u" = ";
inline constexpr std::u16string_view kSectionStart = u"[";
inline constexpr std::u16string_view kSectionEnd = u"]";
// The value texts of literals and of floats that are no number or no finite one.
inline constexpr std::u16string_view kTrueText = u"-1";
inline constexpr std::u16string_view kFalseText = u"0";
inline constexpr std::u16string_view kNullText = u"null";
inline constexpr std::u16string_view kNaNText = u"NaN";
inline constexpr std::u16string_view kInfinityText = u"Infinity";
inline constexpr std::u16string_view kNegativeInfinityText = u"-Infinity";
// The literals as a document writes them.
inline constexpr std::u16string_view kTrueWritten = u"true";
inline constexpr std::u16string_view kFalseWritten = u"false";

// Whether a value of `kind` may be written otherwise than its text shows it: a number may
// ("0x1F", "1.50"), a boolean always is and follows from its text, a string or null never.
constexpr bool keepsWrittenText(ValueKind kind) {
    return kind == ValueKind::Integer || kind == ValueKind::Float;
}

// A boolean's literal as written, from its value text.
constexpr std::u16string_view writtenBoolean(std::u16string_view text) {
    return text == kTrueText ? kTrueWritten : kFalseWritten;
}

namespace detail {
// An ASCII text's UTF-8 bytes, made from its UTF-16 form when compiled. A text beyond
// ASCII would need encoding: it stops the compiler here instead of being cut.
template <std::size_t kSize>
struct AsciiBytes {
    explicit constexpr AsciiBytes(std::u16string_view text) {
        for (std::size_t i = 0; i < kSize; ++i) {
            if (text[i] >= 0x80) {
                throw std::logic_error("only ASCII texts are made UTF-8 when compiled");
            }
            bytes[i] = static_cast<char8_t>(text[i]);
        }
    }
    char8_t bytes[kSize] = {};
};
template <const std::u16string_view& kText>
inline constexpr AsciiBytes<kText.size()> kBytesOf(kText);
}  // namespace detail

// One of the texts above in the units of the text walked: UTF-16, or UTF-8 bytes.
template <typename Unit, const std::u16string_view& kText>
constexpr std::basic_string_view<Unit> inUnits() {
    if constexpr (std::is_same_v<Unit, char8_t>) {
        return {detail::kBytesOf<kText>.bytes, kText.size()};
    } else {
        return kText;
    }
}

// The root's caption in the units of the text walked.
template <typename Unit>
constexpr std::basic_string_view<Unit> rootCaption() {
    return inUnits<Unit, kRootCaption>();
}

template <typename Unit = char16_t>
constexpr std::basic_string_view<Unit> kindSuffix(ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer:
            return inUnits<Unit, kIntegerSuffix>();
        case ValueKind::Float:
            return inUnits<Unit, kFloatSuffix>();
        case ValueKind::String:
            return inUnits<Unit, kStringSuffix>();
        case ValueKind::Boolean:
            return inUnits<Unit, kBooleanSuffix>();
        case ValueKind::Null:
            break;
    }
    return {};
}

// What a member of a record holds, as the summary of records counts it: a value's kind, or
// an object or array.
enum class MemberKind : std::uint8_t { Integer, Float, String, Boolean, Null, Object, Array };
inline constexpr std::size_t kMemberKindCount = 7;

constexpr MemberKind memberKind(ValueKind kind) {
    return static_cast<MemberKind>(kind);
}

inline constexpr std::u16string_view kObjectKindName = u"object";
inline constexpr std::u16string_view kArrayKindName = u"array";

// A kind's name in the summary of records: a value's as its suffix names it ("integer",
// "bool"), "null", "object" or "array".
template <typename Unit = char16_t>
constexpr std::basic_string_view<Unit> memberKindName(MemberKind kind) {
    switch (kind) {
        case MemberKind::Null:
            return inUnits<Unit, kNullText>();
        case MemberKind::Object:
            return inUnits<Unit, kObjectKindName>();
        case MemberKind::Array:
            return inUnits<Unit, kArrayKindName>();
        default:
            break;
    }
    // " (integer)" less its " (" and ")".
    const std::basic_string_view<Unit> suffix = kindSuffix<Unit>(static_cast<ValueKind>(kind));
    return suffix.substr(2, suffix.size() - 3);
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
// them (a string view, a stored text), the joining pieces as string views in `Unit`s,
// UTF-16 unless asked otherwise. A caller with its own kind of output (a QString, a length
// count, a search) supplies the `put`.

namespace detail {
template <typename Unit, typename Put, typename Text>
constexpr void putNamedValue(Put&& put, const Text& name, std::basic_string_view<Unit> joint,
                             const Text& text, ValueKind kind) {
    put(name);
    put(joint);
    put(text);
    put(kindSuffix<Unit>(kind));
}
}  // namespace detail

// "name:text (kind)": the caption of a value node.
template <typename Unit = char16_t, typename Put, typename Text>
constexpr void putValueCaption(Put&& put, const Text& name, const Text& text, ValueKind kind) {
    detail::putNamedValue<Unit>(put, name, inUnits<Unit, kCaptionJoint>(), text, kind);
}

// "name = text (kind)": the listing line of a value node.
template <typename Unit = char16_t, typename Put, typename Text>
constexpr void putKeyLine(Put&& put, const Text& name, const Text& text, ValueKind kind) {
    detail::putNamedValue<Unit>(put, name, inUnits<Unit, kKeyLineJoint>(), text, kind);
}

// "[path]": the listing line of an object node whose path is not empty.
template <typename Unit = char16_t, typename Put, typename Text>
constexpr void putSectionLine(Put&& put, const Text& path) {
    put(inUnits<Unit, kSectionStart>());
    put(path);
    put(inUnits<Unit, kSectionEnd>());
}

// "text (kind)": a value text as a caption or key line ends.
template <typename Unit = char16_t, typename Put, typename Text>
constexpr void putShownValue(Put&& put, const Text& text, ValueKind kind) {
    put(text);
    put(kindSuffix<Unit>(kind));
}

// "name [count]": the caption of an array shown as a node of its own ("name []" when it has
// no elements); "[index]" the name of each element under it.
inline constexpr std::u16string_view kArrayCountStart = u" [";
inline constexpr std::u16string_view kArrayCountEnd = u"]";

template <typename Unit = char16_t, typename Put, typename Text>
void putArrayCaption(Put&& put, const Text& name, std::uint64_t count) {
    put(name);
    put(inUnits<Unit, kArrayCountStart>());
    if (count > 0) {
        Unit digits[20];
        std::size_t length = 0;
        for (std::uint64_t rest = count; rest > 0; rest /= 10) {
            digits[length++] = static_cast<Unit>('0' + rest % 10);
        }
        std::reverse(digits, digits + length);
        put(std::basic_string_view<Unit>(digits, length));
    }
    put(inUnits<Unit, kArrayCountEnd>());
}

template <typename Unit = char16_t>
std::basic_string<Unit> elementName(std::uint64_t index) {
    std::basic_string<Unit> name(1, static_cast<Unit>('['));
    const std::size_t start = name.size();
    do {
        name += static_cast<Unit>('0' + index % 10);
        index /= 10;
    } while (index > 0);
    std::reverse(name.begin() + static_cast<std::ptrdiff_t>(start), name.end());
    name += static_cast<Unit>(']');
    return name;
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

// On screen a text never breaks or joins lines, and no character in it shows as nothing:
// a line break (LF, CR, or CR and LF together) shows as kLineBreakMark, a tab as kTabMark,
// every other control character (C0, DEL, C1) and the Unicode line and paragraph
// separators as "\uXXXX". The texts themselves keep the characters: on the clipboard, in
// the listing's text for assistive technology and in tarvo-dump.
inline constexpr std::u16string_view kLineBreakMark = u"\u21B5";
inline constexpr std::u16string_view kTabMark = u"\u2192";

// Whether `c` shows as a mark. Printable ASCII, most of any text, is told apart by its
// first comparison.
constexpr bool isShownAsMark(char16_t c) {
    if (c >= 0x20 && c < 0x7F) {
        return false;
    }
    return c < 0x20 || c <= 0x9F || c == 0x2028 || c == 0x2029;
}

// The text shown for `text`, handed over in order: `plain(run)` for each run of characters
// shown as they are, `mark(shown)` once for each character shown as a mark, with its mark
// (an empty one for the LF of a CR LF, whose CR shows the line break). `afterCr` says that
// the character before `text` was a CR, for a text shown in pieces.
template <typename Plain, typename Mark>
constexpr void putShownText(std::u16string_view text, Plain&& plain, Mark&& mark,
                            bool afterCr = false) {
    constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!isShownAsMark(c)) {
            continue;
        }
        if (run < i) {
            plain(text.substr(run, i - run));
        }
        run = i + 1;
        const bool lfOfCrLf = c == u'\n' && (i > 0 ? text[i - 1] == u'\r' : afterCr);
        if (lfOfCrLf) {
            mark(std::u16string_view());
        } else if (c == u'\n' || c == u'\r') {
            mark(kLineBreakMark);
        } else if (c == u'\t') {
            mark(kTabMark);
        } else {
            const char16_t escape[] = {
                u'\\', u'u', kHex[c >> 12], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
            mark(std::u16string_view(escape, 6));
        }
    }
    if (run < text.size()) {
        plain(text.substr(run));
    }
}

}  // namespace tarvo
