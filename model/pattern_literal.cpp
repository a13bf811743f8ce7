#include "model/pattern_literal.h"

#include <optional>

namespace tarvo {
namespace {

bool isAsciiAlphanumeric(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'A' && unit <= u'Z');
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// The escapes that stand for one character of a class, or match no character, and take
// no argument.
bool isSimpleEscape(char16_t unit) {
    return std::u16string_view(u"dDwWsShHvVRXbBAzZGK").find(unit) != std::u16string_view::npos;
}

// Reads a pattern, keeping the runs of literal characters at its top level.
class LiteralReader {
public:
    explicit LiteralReader(std::u16string_view pattern) : pattern_(pattern) {}

    std::optional<std::u16string> read() {
        while (at_ < pattern_.size()) {
            if (!readItem()) {
                return std::nullopt;
            }
        }
        endRun();
        return best_;
    }

private:
    // One item of the top level; false when the pattern is beyond this reading.
    bool readItem() {
        const char16_t unit = pattern_[at_];
        switch (unit) {
            case u'\\':
                return readEscape();
            case u'[':
                endRun();
                return skipClass();
            case u'(':
                endRun();
                return skipGroup();
            case u'|':
            case u')':
                return false;
            case u'.':
            case u'^':
            case u'$':
                endRun();
                ++at_;
                return true;
            case u'*':
            case u'+':
            case u'?':
                quantified();
                ++at_;
                return true;
            case u'{':
                if (const std::size_t end = quantifierEnd(); end != 0) {
                    quantified();
                    at_ = end;
                } else {
                    endRun();
                    ++at_;
                }
                return true;
            default:
                literal(unit);
                ++at_;
                return true;
        }
    }

    void literal(char16_t unit) {
        if (unit < 0x80) {
            run_ += unit;
            lastLiteral_ = true;
        } else {
            endRun();
        }
    }

    // A quantifier: the character before it, if the run holds it, may be missing or
    // repeated, so the run ends before it.
    void quantified() {
        if (lastLiteral_ && !run_.empty()) {
            run_.pop_back();
        }
        endRun();
    }

    void endRun() {
        if (run_.size() > best_.size()) {
            best_ = run_;
        }
        run_.clear();
        lastLiteral_ = false;
    }

    bool readEscape() {
        if (at_ + 1 >= pattern_.size()) {
            return false;
        }
        const char16_t next = pattern_[at_ + 1];
        at_ += 2;
        if (next < 0x80 && !isAsciiAlphanumeric(next)) {
            literal(next);
            return true;
        }
        endRun();
        if (isSimpleEscape(next)) {
            return true;
        }
        if (next == u'p' || next == u'P') {
            return skipProperty();
        }
        return false;
    }

    // "\p" and "\P" take one letter or a name in braces.
    bool skipProperty() {
        if (at_ >= pattern_.size()) {
            return false;
        }
        if (pattern_[at_] != u'{') {
            ++at_;
            return true;
        }
        const std::size_t close = pattern_.find(u'}', at_);
        if (close == std::u16string_view::npos) {
            return false;
        }
        at_ = close + 1;
        return true;
    }

    // Where a counted quantifier "{n}", "{n,}", "{n,m}" or "{,m}" at `at_` ends, 0 when the
    // brace starts none. Spaces are allowed around the numbers, as newer versions allow.
    std::size_t quantifierEnd() const {
        bool digits = false;
        for (std::size_t i = at_ + 1; i < pattern_.size(); ++i) {
            const char16_t unit = pattern_[i];
            if (unit == u'}') {
                return digits ? i + 1 : 0;
            }
            if (isDigit(unit)) {
                digits = true;
            } else if (unit != u',' && unit != u' ') {
                return 0;
            }
        }
        return 0;
    }

    // A class from "[" to its "]", which is a literal when it comes first.
    bool skipClass() {
        ++at_;
        if (at_ < pattern_.size() && pattern_[at_] == u'^') {
            ++at_;
        }
        if (at_ < pattern_.size() && pattern_[at_] == u']') {
            ++at_;
        }
        while (at_ < pattern_.size()) {
            const char16_t unit = pattern_[at_];
            if (unit == u']') {
                ++at_;
                return true;
            }
            if (unit == u'\\') {
                if (at_ + 1 >= pattern_.size() || pattern_[at_ + 1] == u'Q' ||
                    pattern_[at_ + 1] == u'E') {
                    return false;
                }
                at_ += 2;
            } else if (unit == u'[' && at_ + 1 < pattern_.size() && pattern_[at_ + 1] == u':') {
                const std::size_t close = pattern_.find(u":]", at_ + 2);
                if (close == std::u16string_view::npos) {
                    return false;
                }
                at_ = close + 2;
            } else {
                ++at_;
            }
        }
        return false;
    }

    // A group from "(" to its ")", with the groups, classes and escapes inside it. Options
    // that change how the rest reads (extended mode), comments and callouts, which may hold
    // any character, end the reading.
    bool skipGroup() {
        int depth = 0;
        while (at_ < pattern_.size()) {
            const char16_t unit = pattern_[at_];
            if (unit == u'\\') {
                if (at_ + 1 >= pattern_.size() || pattern_[at_ + 1] == u'Q' ||
                    pattern_[at_ + 1] == u'E') {
                    return false;
                }
                at_ += 2;
            } else if (unit == u'[') {
                if (!skipClass()) {
                    return false;
                }
            } else if (unit == u'(') {
                if (!plainGroupStart()) {
                    return false;
                }
                ++depth;
                ++at_;
            } else if (unit == u')') {
                ++at_;
                if (--depth == 0) {
                    return true;
                }
            } else {
                ++at_;
            }
        }
        return false;
    }

    // Whether the group at `at_` is none of those whose insides this reading cannot skip.
    bool plainGroupStart() const {
        const std::u16string_view rest = pattern_.substr(at_);
        if (!rest.starts_with(u"(?")) {
            return true;
        }
        if (rest.starts_with(u"(?#") || rest.starts_with(u"(?C")) {
            return false;
        }
        // Option letters, as in "(?i)", "(?x:" or "(?^m)".
        for (std::size_t i = 2; i < rest.size(); ++i) {
            const char16_t unit = rest[i];
            const bool letter = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
            if (unit == u'x') {
                return false;
            }
            if (!letter && unit != u'^' && unit != u'-') {
                return true;
            }
        }
        return true;
    }

    std::u16string_view pattern_;
    std::size_t at_ = 0;
    std::u16string run_;
    bool lastLiteral_ = false;
    std::u16string best_;
};

}  // namespace

std::u16string patternLiteral(std::u16string_view pattern) {
    return LiteralReader(pattern).read().value_or(std::u16string());
}

}  // namespace tarvo
