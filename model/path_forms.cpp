#include "model/path_forms.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "convert/node_texts.h"
#include "platform/json/char_classes.h"

namespace tarvo {
namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A name jq takes after "." without quotes, its keywords too: its identifiers are ASCII.
bool isJqName(std::u16string_view name) {
    if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == u'_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char16_t c) { return isAsciiLetter(c) || IsDigit(c) || c == u'_'; });
}

// A name JavaScript takes after "." (any word, reserved ones too): an identifier that
// starts with an ASCII letter, "_" or "$" and goes on with those, digits and letters of
// any script.
bool isJavaScriptName(std::u16string_view name) {
    if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == u'_' || name[0] == u'$')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char16_t c) { return IsNameChar(c); });
}

void appendHexEscape(std::u16string& out, char16_t c) {
    constexpr char16_t kHex[] = u"0123456789abcdef";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(c >> shift) & 15];
    }
}

// `name` as a JSON string. Beyond what JSON must escape, the characters a screen shows as
// marks are escaped, and so are unpaired surrogates, which the clipboard cannot carry.
void appendQuoted(std::u16string& out, std::u16string_view name) {
    out += u'"';
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        switch (c) {
            case u'"':
                out += u"\\\"";
                continue;
            case u'\\':
                out += u"\\\\";
                continue;
            case u'\b':
                out += u"\\b";
                continue;
            case u'\f':
                out += u"\\f";
                continue;
            case u'\n':
                out += u"\\n";
                continue;
            case u'\r':
                out += u"\\r";
                continue;
            case u'\t':
                out += u"\\t";
                continue;
            default:
                break;
        }
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            out += c;
            out += name[++i];
        } else if (high || low || isShownAsMark(c)) {
            appendHexEscape(out, c);
        } else {
            out += c;
        }
    }
    out += u'"';
}

void appendIndex(std::u16string& out, std::uint32_t index) {
    const std::string digits = std::to_string(index);
    out.append(digits.begin(), digits.end());
}

void appendPointerToken(std::u16string& out, const PathStep& step) {
    out += u'/';
    if (step.kind == PathStep::Kind::Index) {
        appendIndex(out, step.index);
        return;
    }
    for (const char16_t c : step.name) {
        if (c == u'~') {
            out += u"~0";
        } else if (c == u'/') {
            out += u"~1";
        } else {
            out += c;
        }
    }
}

}  // namespace

std::u16string writePath(CopiedPathForm form, std::span<const PathStep> steps) {
    std::u16string out;
    if (form == CopiedPathForm::Jq && steps.empty()) {
        return u".";
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PathStep& step = steps[i];
        if (form == CopiedPathForm::Pointer) {
            appendPointerToken(out, step);
            continue;
        }
        const bool jq = form == CopiedPathForm::Jq;
        const bool index = step.kind == PathStep::Kind::Index;
        if (!index && (jq ? isJqName(step.name) : isJavaScriptName(step.name))) {
            if (jq || i > 0) {
                out += u'.';
            }
            out += step.name;
            continue;
        }
        // jq begins a path with "."; ".[" takes a bracket there.
        if (jq && i == 0) {
            out += u'.';
        }
        out += u'[';
        if (index) {
            appendIndex(out, step.index);
        } else {
            appendQuoted(out, step.name);
        }
        out += u']';
    }
    return out;
}

std::u16string writeReaderPath(std::span<const PathStep> steps) {
    std::u16string out;
    for (const PathStep& step : steps) {
        if (step.kind == PathStep::Kind::Index) {
            out += u'[';
            appendIndex(out, step.index);
            out += u']';
        } else {
            out += memberStepText(PathForm::Reader, step.name, out.empty());
        }
    }
    return out;
}

}  // namespace tarvo
