#include "platform/text/utf8_skip.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARVO_UTF8_SKIP_AVX2 1
#include <immintrin.h>
#endif

namespace tarvo {

namespace {

#if defined(TARVO_UTF8_SKIP_AVX2)

// Where a character cut short by `end` starts, or `end` when the last character is whole
// (or not valid, which the check itself then finds).
const unsigned char* wholeCharactersEnd(const unsigned char* begin, const unsigned char* end) {
    const unsigned char* lead = end;
    for (int i = 0; i < 3 && lead > begin && (lead[-1] & 0xC0) == 0x80; ++i) {
        --lead;
    }
    if (lead == begin) {
        return end;
    }
    --lead;
    const unsigned char first = *lead;
    const std::ptrdiff_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return end - lead < length ? lead : end;
}

// The check of Keiser and Lemire ("Validating UTF-8 in less than one instruction per
// byte", 2021): every error shows in a pair of neighbouring bytes, looked up by the high
// and low half of the first and the high half of the second, except a missing or extra
// third or fourth byte, which the bytes two and three before tell.
constexpr std::uint8_t kTooShort = 1 << 0;  // a lead not followed by a continuation
constexpr std::uint8_t kTooLong = 1 << 1;   // a continuation after ASCII
constexpr std::uint8_t kOverlong3 = 1 << 2;
constexpr std::uint8_t kTooLarge = 1 << 3;  // beyond U+10FFFF
constexpr std::uint8_t kSurrogate = 1 << 4;
constexpr std::uint8_t kOverlong2 = 1 << 5;
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;
constexpr std::uint8_t kTwoContinuations = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoContinuations;

// A table of the lookup, once for each 128-bit lane.
struct alignas(32) LaneTable {
    std::uint8_t bytes[32];
};

constexpr LaneTable inBothLanes(const std::array<std::uint8_t, 16>& half) {
    LaneTable table{};
    for (std::size_t i = 0; i < 32; ++i) {
        table.bytes[i] = half[i % 16];
    }
    return table;
}

// By the high half of the first byte of a pair.
constexpr LaneTable kFirstHigh = inBothLanes({
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // ASCII
    kTwoContinuations, kTwoContinuations, kTwoContinuations, kTwoContinuations,
    kTooShort | kOverlong2,                             // C0-CF
    kTooShort,                                          // D0-DF
    kTooShort | kOverlong3 | kSurrogate,                // E0-EF
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4  // F0-FF
});

// By the low half of the first byte.
constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
constexpr LaneTable kFirstLow =
    inBothLanes({kCarry | kOverlong3 | kOverlong2 | kOverlong4,  // C0, E0, F0
                 kCarry | kOverlong2,                            // C1
                 kCarry, kCarry,
                 kCarry | kTooLarge,  // F4
                 kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
                 kLarge | kSurrogate,  // ED
                 kLarge, kLarge});

// By the high half of the second byte.
constexpr std::uint8_t kContinuation = kTooLong | kOverlong2 | kTwoContinuations;
constexpr LaneTable kSecondHigh = inBothLanes(
    {kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
     kContinuation | kOverlong3 | kTooLarge1000 | kOverlong4,  // 80-8F
     kContinuation | kOverlong3 | kTooLarge,                   // 90-9F
     kContinuation | kSurrogate | kTooLarge,                   // A0-AF
     kContinuation | kSurrogate | kTooLarge,                   // B0-BF
     kTooShort, kTooShort, kTooShort, kTooShort});

// Bytes that start a character longer than what is left of a 32-byte block after them.
constexpr LaneTable kIncompleteAbove = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1}};

#define TARVO_AVX2 __attribute__((target("avx2")))

TARVO_AVX2 inline __m256i load(const LaneTable& table) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table.bytes));
}

// The bytes of `input` moved up by `count`, the last `count` of `previous` coming in.
template <int kCount>
TARVO_AVX2 inline __m256i before(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - kCount);
}

// The errors of the 32 bytes of `input`, which follow `previous`.
TARVO_AVX2 inline __m256i blockErrors(__m256i input, __m256i previous) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i first = before<1>(input, previous);
    const __m256i pairs = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(load(kFirstHigh),
                                             _mm256_and_si256(_mm256_srli_epi16(first, 4), nibble)),
                         _mm256_shuffle_epi8(load(kFirstLow), _mm256_and_si256(first, nibble))),
        _mm256_shuffle_epi8(load(kSecondHigh),
                            _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble)));
    // A third or fourth byte of a character must be a continuation; the pair lookup flagged
    // every continuation after a continuation, so the two cancel out where they agree.
    const __m256i third =
        _mm256_subs_epu8(before<2>(input, previous), _mm256_set1_epi8(0xE0 - 0x80));
    const __m256i fourth =
        _mm256_subs_epu8(before<3>(input, previous), _mm256_set1_epi8(0xF0 - 0x80));
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, pairs);
}

TARVO_AVX2 bool isValidAvx2(const unsigned char* bytes, std::size_t size) {
    __m256i previous = _mm256_setzero_si256();
    __m256i errors = _mm256_setzero_si256();
    // Whether `previous` ends in a character that goes on into the next block.
    __m256i incomplete = _mm256_setzero_si256();
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
        if (_mm256_movemask_epi8(input) == 0) {
            // ASCII: an error only if the block before ended inside a character.
            errors = _mm256_or_si256(errors, incomplete);
            incomplete = _mm256_setzero_si256();
        } else {
            errors = _mm256_or_si256(errors, blockErrors(input, previous));
            incomplete = _mm256_subs_epu8(input, load(kIncompleteAbove));
        }
        previous = input;
    }
    if (at < size) {
        // The rest, followed by zeros: a character cut short meets ASCII there.
        LaneTable last{};
        std::memcpy(last.bytes, bytes + at, size - at);
        errors = _mm256_or_si256(errors, blockErrors(load(last), previous));
    } else {
        errors = _mm256_or_si256(errors, incomplete);
    }
    return _mm256_testz_si256(errors, errors) != 0;
}

#undef TARVO_AVX2

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

bool utf8SkipAvailable() {
#if defined(TARVO_UTF8_SKIP_AVX2)
    return hasAvx2();
#else
    return false;
#endif
}

const unsigned char* skipValidUtf8(const unsigned char* begin, const unsigned char* end) {
#if defined(TARVO_UTF8_SKIP_AVX2)
    if (static_cast<std::size_t>(end - begin) >= kUtf8SkipMinimum && hasAvx2()) {
        const unsigned char* const whole = wholeCharactersEnd(begin, end);
        if (isValidAvx2(begin, static_cast<std::size_t>(whole - begin))) {
            return whole;
        }
    }
#endif
    return begin;
}

}  // namespace tarvo
