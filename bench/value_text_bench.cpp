/*
 * Times turning TValue scalars into text with withValueText for integers, floats and strings, and
 * times floatText alone with the separator passed in. Each set holds 4096 values from a fixed-seed
 * mt19937_64, so every run sees the same values. Items processed count iterations times 4096.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "convert/value_text.h"
#include "platform/json/json_value.h"

namespace tarvo::bench {
namespace {

constexpr std::size_t kValues = 4096;

// Values as the generated documents hold them: small counts, millisecond timestamps and
// 64-bit ids; coordinates, money and scores; names and sentences.
std::vector<TValue> integers() {
    std::mt19937_64 random(1);
    std::vector<TValue> values(kValues);
    for (std::size_t i = 0; i < kValues; ++i) {
        const std::uint64_t r = random();
        switch (i % 3) {
            case 0:
                values[i].SetInt32(static_cast<std::int32_t>(r % 100'000));
                break;
            case 1:
                // Ranges from 1,400,000,000,000 to 1,400,999,999,999.
                values[i].SetInt64(1'400'000'000'000 +
                                   static_cast<std::int64_t>(r % 1'000'000'000));
                break;
            default:
                // r >> 8 is below 2^56, about 7.2e16, so the sum stays under 1.58e18, far from the
                // int64 limit.
                values[i].SetInt64(1'500'000'000'000'000'000 + static_cast<std::int64_t>(r >> 8));
                break;
        }
    }
    return values;
}

std::vector<TValue> floats() {
    std::mt19937_64 random(2);
    std::vector<TValue> values(kValues);
    for (std::size_t i = 0; i < kValues; ++i) {
        const auto r = static_cast<double>(random() % 100'000'000);
        switch (i % 3) {
            case 0:
                // r lies in [0, 1e8), so this case gives [60, 160) with six decimals, the next
                // case [0, 1e6) with two, and the default [0, 1).
                values[i].SetDouble(60.0 + r / 1e6);
                break;
            case 1:
                values[i].SetDouble(r / 100);
                break;
            default:
                values[i].SetDouble(r / 1e8);
                break;
        }
    }
    return values;
}

std::vector<TValue> strings() {
    std::mt19937_64 random(3);
    std::vector<TValue> values(kValues);
    for (std::size_t i = 0; i < kValues; ++i) {
        UnitBuffer& text = values[i].StartString();
        const std::size_t length = 4 + random() % 60;
        for (std::size_t k = 0; k < length; ++k) {
            // Lengths run from 4 to 63 units. Every seventh unit (k % 7 == 6) is a space and the
            // rest are lowercase letters, with random() drawn only for letters.
            text += static_cast<char16_t>(k % 7 == 6 ? u' ' : u'a' + random() % 26);
        }
    }
    return values;
}

void ValueTexts(benchmark::State& state, TJsonToken token, const std::vector<TValue>& values) {
    // The room and separator are made once and reused across all values and iterations.
    NumberTextRoom<char16_t> room;
    DecimalSeparatorOnce separator;
    for (auto _ : state) {
        for (const TValue& value : values) {
            // The lambda hands the text back so DoNotOptimize keeps the conversion from being
            // dropped.
            benchmark::DoNotOptimize(
                withValueText(token, value, separator, room,
                              [](std::u16string_view text, ValueKind) { return text; }));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void IntegerTexts(benchmark::State& state) {
    ValueTexts(state, TJsonToken::Integer, integers());
}
BENCHMARK(IntegerTexts);

// As the walk makes them: the decimal separator is looked up once.
void FloatTexts(benchmark::State& state) {
    ValueTexts(state, TJsonToken::Float, floats());
}
BENCHMARK(FloatTexts);

// The same floats with the separator given, to show what asking for it costs.
void FloatTextsGivenSeparator(benchmark::State& state) {
    const std::vector<TValue> values = floats();
    NumberTextRoom<char16_t> room;
    for (auto _ : state) {
        for (const TValue& value : values) {
            // The separator is given as '.', so no lookup happens.
            benchmark::DoNotOptimize(floatText(room, value.AsDouble(), u'.'));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(FloatTextsGivenSeparator);

void StringTexts(benchmark::State& state) {
    ValueTexts(state, TJsonToken::String, strings());
}
BENCHMARK(StringTexts);

}  // namespace
}  // namespace tarvo::bench
