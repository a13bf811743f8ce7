#include "model/caption_search.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/case_folding.h"

namespace tarvo {
namespace {

// Nodes tested together by the filter: small enough that a block where it hits costs
// little to read node by node. The stop flag is looked at once a block, and every so many
// units of a long caption: often enough to give up within a fraction of a millisecond.
constexpr std::uint32_t kBlock = 256;
constexpr std::size_t kUnitsBetweenStops = std::size_t{1} << 16;

std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    const char16_t* fold = caseFoldingTable();
    for (char16_t& unit : out) {
        unit = fold[unit];
    }
    return out;
}

// The pieces a value's caption holds besides its name and text, for every kind.
std::vector<std::u16string_view> fixedCaptionTexts() {
    struct Fixed {
        std::vector<std::u16string_view>& texts;
        void operator()(const StoredText&) const {}
        void operator()(std::u16string_view text) const {
            if (!text.empty()) {
                texts.push_back(text);
            }
        }
    };
    std::vector<std::u16string_view> texts;
    for (const ValueKind kind : {ValueKind::Integer, ValueKind::Float, ValueKind::String,
                                 ValueKind::Boolean, ValueKind::Null}) {
        putValueCaption(Fixed{texts}, StoredText{}, StoredText{}, kind);
    }
    return texts;
}

}  // namespace

// In a narrower scope than the caption a match lies within one stored text.
CaptionSearch::CaptionSearch(std::u16string_view text, FindScope scope)
    : scope_(scope),
      fold_(caseFoldingTable()),
      pattern_(folded(text)),
      failure_(text.size()),
      filter_(pattern_,
              scope == FindScope::Both ? fixedCaptionTexts() : std::vector<std::u16string_view>{}) {
    const char16_t* fold = caseFoldingTable();
    std::uint32_t length = 0;
    for (std::size_t i = 1; i < pattern_.size(); ++i) {
        while (length > 0 && pattern_[i] != pattern_[length]) {
            length = failure_[length - 1];
        }
        if (pattern_[i] == pattern_[length]) {
            ++length;
        }
        failure_[i] = length;
    }
    if (!pattern_.empty()) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            narrowFirst_[byte] = fold[byte] == pattern_[0];
        }
    }
}

const unsigned char* CaptionSearch::skipNarrow(const unsigned char* from,
                                               const unsigned char* end) const {
    while (from != end && !narrowFirst_[*from]) {
        ++from;
    }
    return from;
}

const char16_t* CaptionSearch::skipWide(const char16_t* from, const char16_t* end) const {
    const char16_t* fold = fold_;
    const char16_t first = pattern_[0];
    while (from != end && fold[*from] != first) {
        ++from;
    }
    return from;
}

// Runs the units through the matcher, `matched` units of the text being matched so far;
// true once the whole text is.
template <typename Unit>
bool CaptionSearch::feed(const Unit* from, const Unit* end, std::size_t& matched) const {
    const char16_t* fold = fold_;
    while (from != end) {
        if (matched == 0) {
            if constexpr (sizeof(Unit) == 1) {
                from = skipNarrow(from, end);
            } else {
                from = skipWide(from, end);
            }
            if (from == end) {
                return false;
            }
            matched = 1;
        } else {
            const char16_t unit = fold[*from];
            while (matched > 0 && unit != pattern_[matched]) {
                matched = failure_[matched - 1];
            }
            if (unit == pattern_[matched]) {
                ++matched;
            }
        }
        ++from;
        if (matched == pattern_.size()) {
            return true;
        }
    }
    return false;
}

bool CaptionSearch::matches(const CaptionParts& caption, const std::atomic<bool>& stop) const {
    if (pattern_.empty()) {
        return true;
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < caption.count; ++i) {
        length += caption.parts[i].length;
    }
    if (length < pattern_.size()) {
        return false;
    }
    std::size_t matched = 0;
    for (std::size_t i = 0; i < caption.count; ++i) {
        const StoredText& part = caption.parts[i];
        for (std::size_t start = 0; start < part.length; start += kUnitsBetweenStops) {
            if (start > 0 && stop.load(std::memory_order_relaxed)) {
                return false;
            }
            const std::size_t end = std::min<std::size_t>(part.length, start + kUnitsBetweenStops);
            const bool found =
                part.narrow ? feed(static_cast<const unsigned char*>(part.data) + start,
                                   static_cast<const unsigned char*>(part.data) + end, matched)
                            : feed(static_cast<const char16_t*>(part.data) + start,
                                   static_cast<const char16_t*>(part.data) + end, matched);
            if (found) {
                return true;
            }
        }
    }
    return false;
}

// A search in values never reads names, so shared names cannot make a block worth a look.
bool CaptionSearch::sharedNamesMayMatch(const NodeStore::Snapshot& nodes) const {
    return filter_.usable() && scope_ != FindScope::Values &&
           nodes.scanSharedNames([this](const unsigned char* bytes, std::size_t size) {
               return filter_.mayHold(bytes, size);
           });
}

bool CaptionSearch::blockMayMatch(const NodeStore::Snapshot& nodes, Id first, Id last,
                                  bool namesMayMatch) const {
    if (!filter_.usable() || (namesMayMatch && nodes.sharesNames(first, last))) {
        return true;
    }
    return nodes.scanTexts(first, last, [this](const unsigned char* bytes, std::size_t size) {
        return filter_.mayHold(bytes, size);
    }) != NodeStore::Snapshot::Scan::Finished;
}

CaptionSearch::Id CaptionSearch::findForward(const NodeStore::Snapshot& nodes, Id first, Id last,
                                             const std::atomic<bool>& stop) const {
    const bool names = sharedNamesMayMatch(nodes);
    for (Id block = first; block < last; block = std::min<Id>(last, block + kBlock)) {
        const Id blockEnd = std::min<Id>(last, block + kBlock);
        if (stop.load(std::memory_order_relaxed)) {
            return NodeStore::kNone;
        }
        if (!blockMayMatch(nodes, block, blockEnd, names)) {
            continue;
        }
        for (Id id = block; id < blockEnd; ++id) {
            if (matches(nodes, id, stop)) {
                return id;
            }
        }
    }
    return NodeStore::kNone;
}

CaptionSearch::Id CaptionSearch::findBackward(const NodeStore::Snapshot& nodes, Id first, Id last,
                                              const std::atomic<bool>& stop) const {
    const bool names = sharedNamesMayMatch(nodes);
    for (Id blockEnd = last; blockEnd > first;
         blockEnd = blockEnd - std::min<Id>(blockEnd - first, kBlock)) {
        const Id block = blockEnd - std::min<Id>(blockEnd - first, kBlock);
        if (stop.load(std::memory_order_relaxed)) {
            return NodeStore::kNone;
        }
        if (!blockMayMatch(nodes, block, blockEnd, names)) {
            continue;
        }
        for (Id id = blockEnd; id > block; --id) {
            if (matches(nodes, id - 1, stop)) {
                return id - 1;
            }
        }
    }
    return NodeStore::kNone;
}

std::size_t CaptionSearch::count(const NodeStore::Snapshot& nodes, Id first, Id last,
                                 const std::atomic<bool>& stop) const {
    const bool names = sharedNamesMayMatch(nodes);
    std::size_t found = 0;
    for (Id block = first; block < last; block = std::min<Id>(last, block + kBlock)) {
        const Id blockEnd = std::min<Id>(last, block + kBlock);
        if (stop.load(std::memory_order_relaxed)) {
            return found;
        }
        if (!blockMayMatch(nodes, block, blockEnd, names)) {
            continue;
        }
        for (Id id = block; id < blockEnd; ++id) {
            found += matches(nodes, id, stop);
        }
    }
    return found;
}

void CaptionSearch::collect(const NodeStore::Snapshot& nodes, Id first, Id last,
                            const std::atomic<bool>& stop, std::vector<Id>& found) const {
    const bool names = sharedNamesMayMatch(nodes);
    for (Id block = first; block < last; block = std::min<Id>(last, block + kBlock)) {
        const Id blockEnd = std::min<Id>(last, block + kBlock);
        if (stop.load(std::memory_order_relaxed)) {
            return;
        }
        if (!blockMayMatch(nodes, block, blockEnd, names)) {
            continue;
        }
        for (Id id = block; id < blockEnd; ++id) {
            if (matches(nodes, id, stop)) {
                found.push_back(id);
            }
        }
    }
}

}  // namespace tarvo
