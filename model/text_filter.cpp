#include "model/text_filter.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "model/case_folding.h"

namespace tarvo {
namespace {

// Only the start of a long text is looked at for its rarest units.
constexpr std::size_t kUnitsLookedAt = 256;

// How much of the text is compared around each candidate: beyond it, the nodes are read.
constexpr std::size_t kCompared = 64;

// Bytes tested together for the rarer unit, without an early exit, so that the compiler
// makes vector code of the loop; only a block where it hits is looked at byte by byte.
constexpr std::size_t kBlock = 64;

// How common each byte is in typical JSON texts, in parts per ten thousand: digits and
// lower-case letters by their frequency in English and in numbers, capitals a fifth of
// their lower case, every other byte rare. It only ranks candidate units.
int byteFrequency(unsigned char byte) {
    static constexpr std::string_view kLetters = "etaoinsrhldcumfpgwybvkxjqz";
    static constexpr int kLetterFrequency[] = {100, 75, 70, 65, 65, 60, 55, 55, 40, 35, 35, 30, 25,
                                               25,  20, 20, 18, 15, 15, 13, 9,  7,  2,  1,  1,  1};
    if (byte >= '0' && byte <= '9') {
        return 60;
    }
    const auto lower = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
    if (const std::size_t at = kLetters.find(lower); at != std::string_view::npos) {
        return byte == lower ? kLetterFrequency[at] : std::max(1, kLetterFrequency[at] / 5);
    }
    switch (byte) {
        case ' ':
            return 100;
        case '.':
            return 30;
        case '-':
            return 20;
        case '_':
        case '/':
            return 10;
        default:
            return 2;
    }
}

// Whether a match of `text` can run into `fixed`: share some of it at either end, hold
// it, or lie within it.
bool mayOverlap(std::u16string_view text, std::u16string_view fixed) {
    if (text.find(fixed) != std::u16string_view::npos ||
        fixed.find(text) != std::u16string_view::npos) {
        return true;
    }
    for (std::size_t k = 1; k < std::min(text.size(), fixed.size()); ++k) {
        if (text.ends_with(fixed.substr(0, k)) ||
            text.starts_with(fixed.substr(fixed.size() - k))) {
            return true;
        }
    }
    return false;
}

// Whether the unit at `at` of a match of `text` could be one of `fixed`'s: some placing of
// `fixed` over the text puts one of its units there and agrees with the text wherever the
// two overlap.
bool mayBeFixedAt(std::u16string_view text, std::size_t at, std::u16string_view fixed) {
    for (std::size_t f = 0; f < fixed.size(); ++f) {
        if (fixed[f] != text[at]) {
            continue;
        }
        const auto start = static_cast<std::ptrdiff_t>(at) - static_cast<std::ptrdiff_t>(f);
        bool agrees = true;
        for (std::size_t k = 0; k < fixed.size() && agrees; ++k) {
            const std::ptrdiff_t position = start + static_cast<std::ptrdiff_t>(k);
            agrees = position < 0 || position >= static_cast<std::ptrdiff_t>(text.size()) ||
                     text[static_cast<std::size_t>(position)] == fixed[k];
        }
        if (agrees) {
            return true;
        }
    }
    return false;
}

std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        unit = foldCase(unit);
    }
    return out;
}

// Whether any of the kBlock bytes passes one of the first `count` tests.
template <int count>
bool anyPasses(const unsigned char* bytes, const std::array<unsigned char, 4>& mask,
               const std::array<unsigned char, 4>& value) {
    unsigned char hit = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        const unsigned char byte = bytes[k];
        for (int t = 0; t < count; ++t) {
            hit |= static_cast<unsigned char>((byte | mask[t]) == value[t]);
        }
    }
    return hit != 0;
}

// Whether any of the kBlock bytes passes the `rare` tests with a byte `distance` or twice
// `distance` away passing the `other` tests; the bytes around the block must be readable.
template <int count>
bool anyPairPasses(const unsigned char* bytes, std::ptrdiff_t distance,
                   const std::array<unsigned char, 4>& rareMask,
                   const std::array<unsigned char, 4>& rareValue,
                   const std::array<unsigned char, 4>& otherMask,
                   const std::array<unsigned char, 4>& otherValue) {
    const unsigned char* near = bytes + distance;
    const unsigned char* far = bytes + 2 * distance;
    unsigned char hit = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        unsigned char rare = 0;
        unsigned char other = 0;
        for (int t = 0; t < count; ++t) {
            rare |= static_cast<unsigned char>((bytes[k] | rareMask[t]) == rareValue[t]);
            other |= static_cast<unsigned char>((near[k] | otherMask[t]) == otherValue[t]);
            other |= static_cast<unsigned char>((far[k] | otherMask[t]) == otherValue[t]);
        }
        hit |= static_cast<unsigned char>(rare & other);
    }
    return hit != 0;
}

}  // namespace

// Nothing when they are more than four.
std::optional<TextFilter::LowBytes> TextFilter::lowBytesFoldingTo(char16_t folded) {
    LowBytes set;
    auto add = [&](char16_t unit) {
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        const auto end = set.bytes.begin() + static_cast<std::ptrdiff_t>(set.count);
        if (std::find(set.bytes.begin(), end, low) != end) {
            return true;
        }
        if (set.count == set.bytes.size()) {
            return false;
        }
        set.bytes[set.count++] = low;
        set.frequency += byteFrequency(low);
        return true;
    };
    if (foldCase(folded) == folded && !add(folded)) {
        return std::nullopt;
    }
    for (const CaseFolding& folding : caseFoldings()) {
        if (folding.folded == folded && !add(folding.unit)) {
            return std::nullopt;
        }
    }
    if (set.count == 0) {
        return std::nullopt;
    }
    return set;
}

bool TextFilter::ByteTests::has(unsigned char byte) const {
    for (int t = 0; t < count; ++t) {
        if ((byte | mask[t]) == value[t]) {
            return true;
        }
    }
    return false;
}

TextFilter::ByteTests TextFilter::testsFor(const std::array<unsigned char, 4>& bytes,
                                           std::size_t count) {
    ByteTests tests;
    std::array<bool, 4> taken{};
    for (std::size_t i = 0; i < count; ++i) {
        if (taken[i]) {
            continue;
        }
        unsigned char mask = 0;
        for (std::size_t j = i + 1; j < count; ++j) {
            const auto differ = static_cast<unsigned char>(bytes[i] ^ bytes[j]);
            if (!taken[j] && std::has_single_bit(differ)) {
                taken[j] = true;
                mask = differ;
                break;
            }
        }
        tests.mask[static_cast<std::size_t>(tests.count)] = mask;
        tests.value[static_cast<std::size_t>(tests.count)] = bytes[i] | mask;
        ++tests.count;
    }
    for (std::size_t t = static_cast<std::size_t>(tests.count); t < tests.mask.size(); ++t) {
        tests.mask[t] = tests.mask[0];
        tests.value[t] = tests.value[0];
    }
    return tests;
}

TextFilter::TextFilter(std::u16string_view text, std::span<const std::u16string_view> fixedTexts) {
    // Where no match can run into a fixed text, all of a match is one stored text.
    // Otherwise a unit is certain to be stored where no fixed text can lie over it, and two
    // such neighbours are neighbours in one stored text (fixed texts lie between stored ones).
    bool withinStored = true;
    std::vector<std::u16string> fixedFolded;
    for (const std::u16string_view fixed : fixedTexts) {
        fixedFolded.push_back(folded(fixed));
        withinStored = withinStored && !mayOverlap(text, fixedFolded.back());
    }
    const std::size_t looked = std::min(text.size(), kUnitsLookedAt);
    std::vector<std::optional<LowBytes>> sets(looked);
    for (std::size_t i = 0; i < looked; ++i) {
        const bool stored = withinStored || std::none_of(fixedFolded.begin(), fixedFolded.end(),
                                                         [&](const std::u16string& fixed) {
                                                             return mayBeFixedAt(text, i, fixed);
                                                         });
        if (stored) {
            sets[i] = lowBytesFoldingTo(text[i]);
        }
    }
    // The rarest pair of neighbours, else the rarest single unit.
    long best = -1;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < looked; ++i) {
        if (sets[i] && sets[i + 1]) {
            const long frequency = long{sets[i]->frequency} * sets[i + 1]->frequency;
            if (best < 0 || frequency < best) {
                best = frequency;
                at = i;
            }
        }
    }
    if (best >= 0) {
        const bool firstRarer = sets[at]->frequency <= sets[at + 1]->frequency;
        const LowBytes& rare = firstRarer ? *sets[at] : *sets[at + 1];
        const LowBytes& other = firstRarer ? *sets[at + 1] : *sets[at];
        rare_ = testsFor(rare.bytes, rare.count);
        other_ = testsFor(other.bytes, other.count);
        offset_ = firstRarer ? 1 : -1;
        usable_ = true;
        compareAround(text, sets, firstRarer ? at : at + 1);
        return;
    }
    for (std::size_t i = 0; i < looked; ++i) {
        if (sets[i] && (best < 0 || sets[i]->frequency < best)) {
            best = sets[i]->frequency;
            at = i;
        }
    }
    if (best >= 0) {
        rare_ = testsFor(sets[at]->bytes, sets[at]->count);
        usable_ = true;
        compareAround(text, sets, at);
    }
}

// The run of units certain to be stored around the rarer one lies whole in one stored text.
void TextFilter::compareAround(std::u16string_view text,
                               const std::vector<std::optional<LowBytes>>& stored,
                               std::size_t rare) {
    std::size_t first = rare;
    while (first > 0 && stored[first - 1]) {
        --first;
    }
    std::size_t end = rare + 1;
    while (end < stored.size() && stored[end]) {
        ++end;
    }
    compared_ = text.substr(first, std::min(end - first, kCompared));
    start_ = first;
    length_ = end - first;
    rareAt_ = rare - first;
}

// Whether the text, as far as it is compared, lies around the byte where its rarer unit
// would be: in a narrow text, or in a wide one.
bool TextFilter::textAt(const unsigned char* bytes, std::size_t size, std::size_t rareByte) const {
    const char16_t* fold = caseFoldingTable();
    if (rareByte >= rareAt_ && rareByte - rareAt_ + length_ <= size) {
        const unsigned char* start = bytes + (rareByte - rareAt_);
        std::size_t k = 0;
        while (k < compared_.size() && fold[start[k]] == compared_[k]) {
            ++k;
        }
        if (k == compared_.size()) {
            return true;
        }
    }
    // Wide texts start on a unit, and so does every piece.
    if (rareByte >= 2 * rareAt_ && rareByte % 2 == 0 &&
        rareByte - 2 * rareAt_ + 2 * length_ <= size) {
        const unsigned char* start = bytes + (rareByte - 2 * rareAt_);
        std::size_t k = 0;
        while (k < compared_.size() &&
               fold[start[2 * k] | (start[2 * k + 1] << 8)] == compared_[k]) {
            ++k;
        }
        if (k == compared_.size()) {
            return true;
        }
    }
    return false;
}

// Whether a byte in [from, to) passes the rarer unit's tests, with the other unit where a
// narrow or a wide text would hold it, or with the text around it.
bool TextFilter::candidateWithin(const unsigned char* bytes, std::size_t size, std::size_t from,
                                 std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
        if (!rare_.has(bytes[i])) {
            continue;
        }
        bool pair = offset_ == 0;
        for (const std::ptrdiff_t distance : {offset_, 2 * offset_}) {
            const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + distance;
            pair = pair || (j >= 0 && j < static_cast<std::ptrdiff_t>(size) &&
                            other_.has(bytes[static_cast<std::size_t>(j)]));
        }
        if (pair && textAt(bytes, size, i)) {
            return true;
        }
    }
    return false;
}

bool TextFilter::mayHold(const unsigned char* bytes, std::size_t size) const {
    const bool fewTests = rare_.count <= 2 && other_.count <= 2;
    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        const bool rare = fewTests ? anyPasses<2>(bytes + i, rare_.mask, rare_.value)
                                   : anyPasses<4>(bytes + i, rare_.mask, rare_.value);
        if (!rare) {
            continue;
        }
        // A common rarer unit passes in most blocks; its pairs are still few.
        if (offset_ != 0 && i >= 2 && i + kBlock + 2 <= size) {
            const bool pair = fewTests ? anyPairPasses<2>(bytes + i, offset_, rare_.mask,
                                                          rare_.value, other_.mask, other_.value)
                                       : anyPairPasses<4>(bytes + i, offset_, rare_.mask,
                                                          rare_.value, other_.mask, other_.value);
            if (!pair) {
                continue;
            }
        }
        if (candidateWithin(bytes, size, i, i + kBlock)) {
            return true;
        }
    }
    return candidateWithin(bytes, size, i, size);
}

}  // namespace tarvo
