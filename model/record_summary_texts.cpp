/*
 * Builds the text of each column of a member's summary row, plus two helper texts.
 * appendSummaryCell reads the column's fields from MemberSummary. It writes counts through
 * appendNumber and free texts through appendField, whose escapes keep a row on one line.
 * presentShareText and memberName format a member's share and name on their own.
 */
#include "model/record_summary_texts.h"

namespace tarvo {
namespace {

// Ends a value cut to the bytes the summary keeps of it.
constexpr std::u8string_view kCutMark = u8"\u2026";

constexpr std::array<std::u8string_view, kSummaryColumns> kColumnNames = {
    u8"path", u8"present", u8"kinds", u8"nulls", u8"min", u8"max", u8"distinct", u8"top"};

// Copies the text in runs between escaped units, appending each run and then its escape: "a\tb"
// becomes "a", "\t", "b". Only ASCII units are tested, so multi-byte UTF-8 sequences pass through
// whole.
void appendField(std::u8string& out, std::u8string_view text, bool inList) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::u8string_view escape;
        switch (text[i]) {
            case u8'\\':
                escape = u8"\\\\";
                break;
            case u8'\t':
                escape = u8"\\t";
                break;
            case u8'\n':
                escape = u8"\\n";
                break;
            case u8'\r':
                escape = u8"\\r";
                break;
            case u8',':
                // An empty escape leaves the comma inside the run, so commas are escaped only in
                // lists such as `top`.
                escape = inList ? u8"\\," : u8"";
                break;
            default:
                break;
        }
        if (!escape.empty()) {
            out += text.substr(run, i - run);
            out += escape;
            run = i + 1;
        }
    }
    out += text.substr(run);
}

void appendNumber(std::u8string& out, std::uint64_t number) {
    const std::string digits = std::to_string(number);
    out.append(digits.begin(), digits.end());
}

// "9,990"
void appendGrouped(std::u8string& out, std::uint64_t number) {
    const std::string digits = std::to_string(number);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: 1234567 has
        // 7 digits, so commas go before the 2nd and 5th, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += u8',';
        }
        out += static_cast<char8_t>(digits[i]);
    }
}

}  // namespace

std::u8string_view summaryColumnName(SummaryColumn column) {
    return kColumnNames[static_cast<std::size_t>(column)];
}

void appendSummaryCell(std::u8string& out, const MemberSummary& member, SummaryColumn column) {
    switch (column) {
        case SummaryColumn::Path:
            appendField(out, member.path, false);
            break;
        case SummaryColumn::Present:
            appendNumber(out, member.present);
            break;
        case SummaryColumn::Kinds:
            for (std::size_t i = 0; i < member.kinds.size(); ++i) {
                if (i > 0) {
                    out += u8',';
                }
                out += memberKindName<char8_t>(member.kinds[i].first);
                out += u8':';
                appendNumber(out, member.kinds[i].second);
            }
            break;
        case SummaryColumn::Nulls:
            appendNumber(out, member.nulls);
            break;
        case SummaryColumn::Min:
        case SummaryColumn::Max: {
            const bool min = column == SummaryColumn::Min;
            // Numbers take precedence over string lengths, and a member with neither leaves the
            // cell empty.
            if (!member.minNumber.empty()) {
                out += min ? member.minNumber : member.maxNumber;
            } else if (member.hasStrings) {
                appendNumber(out, min ? member.shortestString : member.longestString);
            }
            break;
        }
        case SummaryColumn::Distinct:
            if (member.distinctEstimated) {
                out += u8'~';
            }
            appendNumber(out, member.distinct);
            break;
        case SummaryColumn::Top:
            for (std::size_t i = 0; i < member.top.size(); ++i) {
                if (i > 0) {
                    out += u8',';
                }
                appendField(out, member.top[i].text, true);
                if (member.top[i].cut) {
                    out += kCutMark;
                }
                out += u8':';
                appendNumber(out, member.top[i].count);
            }
            break;
    }
}

std::u8string presentShareText(std::uint64_t present, std::uint64_t records) {
    std::u8string out;
    appendGrouped(out, present);
    if (records == 0) {
        return out;
    }
    // In tenths of a percent, rounded down; 128-bit so that no count overflows.
    const auto tenths =
        static_cast<std::uint64_t>(static_cast<unsigned __int128>(present) * 1000 / records);
    out += u8" (";
    appendNumber(out, tenths / 10);
    out += u8'.';
    appendNumber(out, tenths % 10);
    out += u8"%)";
    return out;
}

std::u8string_view memberName(std::u8string_view path) {
    // Strips every trailing "[]" first, then keeps what follows the last ".": "user.tags[][]"
    // gives "tags", and "[]" gives "".
    while (path.ends_with(u8"[]")) {
        path.remove_suffix(2);
    }
    const std::size_t dot = path.rfind(u8'.');
    return dot == std::u8string_view::npos ? path : path.substr(dot + 1);
}

}  // namespace tarvo
