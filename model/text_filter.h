#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// A quick test over the raw bytes of stored texts that every stored text holding a match
// of a search passes, so a search can pass over thousands of nodes at the speed of memory
// and read node by node only where the test hits.
//
// It looks for one or two units of the searched text that every match must have inside a
// stored text (a match may also run through the fixed texts a caption adds, such as ":" or
// a kind suffix, which are not stored), by the low bytes of every unit that folds to them:
// narrow texts store a unit as one byte, wide texts as two, low byte first. Where every
// match lies within one stored text, it also compares the text itself around each such
// unit, read as narrow and as wide.
class TextFilter {
public:
    // The filter for a search of `folded`, the case-folded text; `fixedTexts` are the texts
    // a caption holds besides its stored ones. Unusable when no unit of the text is
    // certain to lie in a stored text.
    TextFilter(std::u16string_view folded, std::span<const std::u16string_view> fixedTexts);

    bool usable() const { return usable_; }
    // Where in the text the units the filter looks for begin: the units of a match before
    // this one are never looked at, so they may lie outside the stored texts it reads.
    std::size_t start() const { return start_; }
    // False only when no stored text within `bytes` can hold a match.
    bool mayHold(const unsigned char* bytes, std::size_t size) const;

private:
    // A set of up to four bytes as tests (byte | mask[i]) == value[i]: a letter and its
    // capital, which differ in one bit, take one test. Unused tests repeat the first.
    struct ByteTests {
        std::array<unsigned char, 4> mask{};
        std::array<unsigned char, 4> value{};
        int count = 0;

        bool has(unsigned char byte) const;
    };
    // The distinct low bytes of every unit that folds to one unit, and how common they are.
    struct LowBytes {
        std::array<unsigned char, 4> bytes{};
        std::size_t count = 0;
        int frequency = 0;
    };
    static std::optional<LowBytes> lowBytesFoldingTo(char16_t folded);
    void compareAround(std::u16string_view text, const std::vector<std::optional<LowBytes>>& stored,
                       std::size_t rare);
    static ByteTests testsFor(const std::array<unsigned char, 4>& bytes, std::size_t count);
    bool candidateWithin(const unsigned char* bytes, std::size_t size, std::size_t from,
                         std::size_t to) const;
    bool textAt(const unsigned char* bytes, std::size_t size, std::size_t rareByte) const;

    // The rarer of the two units; the other lies `offset` units after it (before it when
    // negative), one byte per unit in a narrow text, two in a wide one.
    ByteTests rare_;
    ByteTests other_;
    int offset_ = 0;  // 0: a filter of one unit
    bool usable_ = false;
    // The run of the text around the rarer unit that is certain to be stored (its start
    // when longer), its length and where in it the rarer unit is.
    std::u16string compared_;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
    std::size_t rareAt_ = 0;
};

}  // namespace tarvo
