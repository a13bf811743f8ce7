/*
 * Gathers per-member statistics over a run of records. A caller calls startRecord, then
 * member(path) for each member met to get its row, then addValue or addContainer on that row;
 * summary(row) reads a row out at any time. findRow first tries the row that followed the previous
 * row in an earlier record, and only then hashes the path. A row keeps kind counts, the least and
 * greatest number with their texts, the range of string lengths in characters, and a tally of
 * values keyed by kind and text.
 */
#include "model/record_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "model/value_hash.h"
#include "platform/exception.h"

namespace tarvo {
namespace {

bool isAsciiDigit(char8_t c) {
    return c >= u8'0' && c <= u8'9';
}

// The characters of a UTF-8 text: its bytes that start one.
std::uint64_t characterCount(std::u8string_view text) {
    std::uint64_t count = 0;
    for (const char8_t byte : text) {
        // Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) counts once: C3 starts a
        // character, A9 does not.
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// The value a float's text shows: "12.5" with the user's decimal separator, which may take
// more than one byte, "1E308", "Infinity", "-Infinity". NaN has none.
std::optional<double> shownFloat(std::u8string_view text) {
    char digits[40];
    std::size_t size = 0;
    bool separator = false;
    for (const char8_t c : text) {
        if (size == sizeof digits) {
            return std::nullopt;
        }
        // Lowercase letters and "I" are kept so that "Infinity" reaches from_chars. A run of any
        // other bytes, such as a two-byte separator, becomes one ".": "12,5" reads as 12.5.
        if (isAsciiDigit(c) || c == u8'-' || c == u8'+' || c == u8'E' ||
            (c >= u8'a' && c <= u8'z') || c == u8'I') {
            digits[size++] = static_cast<char>(c);
            separator = false;
        } else if (!separator) {
            digits[size++] = '.';
            separator = true;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + size, value);
    // The whole text must parse, and a NaN is refused, so a member holding only NaN shows no
    // number.
    if (error != std::errc() || end != digits + size || std::isnan(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::size_t RecordSummary::findRow(std::u8string_view path) {
    std::size_t& guess = lastRow_ == kNoRow ? firstRow_ : members_[lastRow_].nextRow;
    if (guess != kNoRow && members_[guess].path == path) {
        return guess;
    }
    auto found = rows_.find(path);
    if (found == rows_.end()) {
        pathBytes_ += path.size();
        if (members_.size() == kMaxMembers || pathBytes_ > kMaxPathBytes) {
            throw Exception("The records have too many different members to summarise");
        }
        members_.emplace_back().path = path;
        // The key views the path held in the deque, whose elements stay put when it grows.
        found = rows_.emplace(members_.back().path, members_.size() - 1).first;
    }
    guess = found->second;
    return guess;
}

std::size_t RecordSummary::member(std::u8string_view path) {
    const std::size_t row = findRow(path);
    lastRow_ = row;
    Member& member = members_[row];
    // Counts presence once per record. Since records_ starts at 0, a member met before any
    // startRecord is not counted present.
    if (member.lastRecord != records_) {
        member.lastRecord = records_;
        ++member.present;
    }
    return row;
}

void RecordSummary::count(Member& member, MemberKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // Each kind enters kindsInOrder once, on its first count, so kindsMet never exceeds
    // kMemberKindCount.
    if (member.kindCounts[index]++ == 0) {
        member.kindsInOrder[member.kindsMet++] = kind;
    }
}

bool RecordSummary::less(const ShownNumber& a, const ShownNumber& b) {
    if (a.isInteger && b.isInteger) {
        return a.integer < b.integer;
    }
    return a.value < b.value;
}

void RecordSummary::addNumber(Member& member, ValueKind kind, std::u8string_view text) {
    ShownNumber number;
    if (kind == ValueKind::Integer) {
        const auto* const begin = reinterpret_cast<const char*>(text.data());
        // An integer text outside int64's range fails here and adds no number.
        if (std::from_chars(begin, begin + text.size(), number.integer).ec != std::errc()) {
            return;
        }
        number.value = static_cast<double>(number.integer);
        number.isInteger = true;
    } else if (const std::optional<double> value = shownFloat(text)) {
        number.value = *value;
    } else {
        return;
    }
    // Comparisons are strict, so among equal values the first text met stays as the minimum or
    // maximum.
    if (!member.hasNumber || less(number, member.min)) {
        member.min = number;
        member.minText = text;
    }
    if (!member.hasNumber || less(member.max, number)) {
        member.max = number;
        member.maxText = text;
    }
    member.hasNumber = true;
}

void RecordSummary::addValue(std::size_t row, ValueKind kind, std::u8string_view text) {
    Member& member = members_[row];
    count(member, memberKind(kind));
    switch (kind) {
        case ValueKind::Null:
            // Nulls are counted as a kind but never reach the value tally.
            return;
        case ValueKind::Integer:
        case ValueKind::Float:
            addNumber(member, kind, text);
            break;
        case ValueKind::String: {
            const std::uint64_t length = characterCount(text);
            if (!member.hasString) {
                member.shortest = length;
                member.longest = length;
                member.hasString = true;
            }
            member.shortest = std::min(member.shortest, length);
            member.longest = std::max(member.longest, length);
            break;
        }
        case ValueKind::Boolean:
            break;
    }
    // The kind seeds the hash, so an integer 1 and a string "1" are told apart.
    member.values.add(valueHash(text, static_cast<std::uint64_t>(kind)), text);
}

void RecordSummary::addContainer(std::size_t row, MemberKind kind) {
    count(members_[row], kind);
}

MemberSummary RecordSummary::summary(std::size_t row) const {
    const Member& member = members_[row];
    MemberSummary summary;
    summary.path = member.path;
    summary.present = member.present;
    for (std::size_t i = 0; i < member.kindsMet; ++i) {
        const MemberKind kind = member.kindsInOrder[i];
        summary.kinds.emplace_back(kind, member.kindCounts[static_cast<std::size_t>(kind)]);
    }
    // The sort is stable, so kinds with equal counts keep the order they were first met.
    std::stable_sort(summary.kinds.begin(), summary.kinds.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    summary.nulls = member.kindCounts[static_cast<std::size_t>(MemberKind::Null)];
    if (member.hasNumber) {
        summary.minNumber = member.minText;
        summary.maxNumber = member.maxText;
        summary.minValue = member.min.value;
        summary.maxValue = member.max.value;
    }
    summary.hasStrings = member.hasString;
    summary.shortestString = member.shortest;
    summary.longestString = member.longest;
    summary.distinct = member.values.distinct();
    summary.distinctEstimated = member.values.estimated();
    summary.top = member.values.top(kTopValues);
    return summary;
}

}  // namespace tarvo
