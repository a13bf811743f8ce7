#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_document.h"
#include "platform/text/file_text.h"
#include "platform/text/text_decoder.h"
#include "platform/text/utf8.h"

namespace tarvo::bench {
namespace {

// The generated document: mostly ASCII with names, places and emoji in UTF-8.
void DecodeUtf8(benchmark::State& state) {
    const std::string& bytes = documentUtf8();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeText(bytes).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeUtf8)->Unit(benchmark::kMillisecond);

// Checking alone, without writing the text: the pass over a file's bytes before its walk,
// and over each block tarvo-dump reads.
void CheckUtf8(benchmark::State& state) {
    const std::string& bytes = documentUtf8();
    for (auto _ : state) {
        TextDecoder decoder;
        decoder.check(bytes);
        decoder.finish();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(CheckUtf8)->Unit(benchmark::kMillisecond);

// The same document with every non-ASCII character replaced: the fast path alone.
void DecodeAscii(benchmark::State& state) {
    std::string bytes = documentUtf8();
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = 'x';
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeText(bytes).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeAscii)->Unit(benchmark::kMillisecond);

// The document saved as UTF-16 little-endian with its byte-order mark.
void DecodeUtf16(benchmark::State& state) {
    const std::u16string& text = documentUtf16();
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeText(bytes).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeUtf16)->Unit(benchmark::kMillisecond);

// The way back, as tarvo-dump writes its output: UTF-16 to UTF-8, counted in UTF-8 bytes.
void EncodeUtf8(benchmark::State& state) {
    const std::u16string& text = documentUtf16();
    std::string out;
    for (auto _ : state) {
        out.clear();
        appendUtf8(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentUtf8().size()));
}
BENCHMARK(EncodeUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvo::bench
