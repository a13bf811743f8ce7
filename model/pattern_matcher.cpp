#include "model/pattern_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <string>

#include "model/case_folding.h"
#include "model/pattern_literal.h"

namespace tarvo {
namespace {

// Room for the backtracking of compiled patterns: PCRE2's own 32 KiB gives up on a
// pattern with many alternatives over a long text.
constexpr std::size_t kJitStackStart = std::size_t{32} << 10;
constexpr std::size_t kJitStackMax = std::size_t{1} << 20;
// The joined texts of a caption are kept for the next node up to this many units.
constexpr std::size_t kJoinedKept = std::size_t{1} << 20;

PCRE2_SPTR units(std::u16string_view text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

std::string errorMessage(int error) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(error, buffer, sizeof buffer / sizeof buffer[0]);
    std::string message;
    for (int i = 0; i < length; ++i) {
        message += static_cast<char>(buffer[i] < 0x80 ? buffer[i] : '?');
    }
    return message;
}

// A pattern that finds `text` as it stands: an ASCII character other than a letter or a
// digit stands for itself behind a backslash.
std::u16string literal(std::u16string_view text) {
    std::u16string pattern;
    pattern.reserve(2 * text.size());
    for (const char16_t unit : text) {
        const bool alphanumeric = (unit >= u'0' && unit <= u'9') ||
                                  (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
        if (unit < 0x80 && !alphanumeric) {
            pattern += u'\\';
        }
        pattern += unit;
    }
    return pattern;
}

// A text every match holds, folded. A plain text respecting case is matched unit for unit;
// otherwise only the pattern's ASCII characters are certain to match no other units than
// those folding alike.
std::u16string requiredText(std::u16string_view text, const FindOptions& options) {
    std::u16string required;
    if (options.regex) {
        required = patternLiteral(text);
    } else if (options.matchCase) {
        required = text;
    } else {
        required = patternLiteral(literal(text));
    }
    for (char16_t& unit : required) {
        unit = foldCase(unit);
    }
    return required;
}

pcre2_code* compile(std::u16string_view pattern, bool matchCase, bool regex) {
    const std::uint32_t options =
        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (matchCase ? 0 : PCRE2_CASELESS);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(units(pattern), pattern.size(), options, &error, &offset, nullptr);
    if (code == nullptr) {
        throw EFindPattern(std::string(regex ? "Invalid regular expression" : "Invalid text") +
                           " at offset " + std::to_string(offset) + ": " + errorMessage(error));
    }
    return code;
}

// Each thread that matches keeps its own match data and stack.
struct MatchScratch {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    std::u16string joined;

    MatchScratch() { pcre2_jit_stack_assign(context, nullptr, stack); }
    ~MatchScratch() {
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
        pcre2_match_data_free(data);
    }
    MatchScratch(const MatchScratch&) = delete;
    MatchScratch& operator=(const MatchScratch&) = delete;
};

MatchScratch& scratch() {
    thread_local MatchScratch kept;
    return kept;
}

}  // namespace

struct PatternMatcher::Code {
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

PatternMatcher::PatternMatcher(std::u16string_view text, const FindOptions& options)
    : FilteredMatcher(requiredText(text, options), options.scope),
      code_(std::make_unique<Code>()),
      scope_(options.scope) {
    std::u16string pattern = options.regex ? std::u16string(text) : literal(text);
    if (options.wholeWord) {
        // The expression must compile on its own, so that its faults are told where the
        // user wrote them; "\E" ends a "\Q" it leaves open.
        if (options.regex) {
            pcre2_code_free(compile(pattern, options.matchCase, true));
        }
        pattern = u"(?<!\\w)(?:" + pattern + u"\\E)(?!\\w)";
    }
    code_->code = compile(pattern, options.matchCase, options.regex);
    // Without the machine code the interpreter matches alike, only slower.
    pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);
}

PatternMatcher::~PatternMatcher() = default;

bool PatternMatcher::matchesText(std::u16string_view text) const {
    MatchScratch& kept = scratch();
    // Other failures (a pattern that backtracks past the limits) count as no match.
    return pcre2_match(code_->code, units(text), text.size(), 0, 0, kept.data, kept.context) >= 0;
}

bool PatternMatcher::matches(const CaptionParts& texts, const std::atomic<bool>&) const {
    if (texts.count == 1 && !texts.parts[0].narrow) {
        return matchesText(
            {static_cast<const char16_t*>(texts.parts[0].data), texts.parts[0].length});
    }
    std::u16string& joined = scratch().joined;
    joined.clear();
    for (std::size_t i = 0; i < texts.count; ++i) {
        texts.parts[i].appendTo(joined);
    }
    const bool matched = matchesText(joined);
    // The worker outlives documents: it keeps no room one huge caption needed.
    if (joined.capacity() > kJoinedKept) {
        std::u16string().swap(joined);
    }
    return matched;
}

bool PatternMatcher::matches(const NodeStore::Snapshot& nodes, Id id,
                             const std::atomic<bool>& stop) const {
    CaptionParts texts;
    return searchedParts(nodes, id, scope_, texts) && matches(texts, stop);
}

}  // namespace tarvo
