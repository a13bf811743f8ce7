#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_document.h"
#include "platform/json/json_reader.h"
#include "platform/text/stream_reader.h"

namespace tarvo::bench {
namespace {

// The reader alone over text already in memory: every token, its value and its path.
void ReaderInMemory(benchmark::State& state) {
    const std::u16string& text = documentUtf16();
    std::size_t tokens = 0;
    for (auto _ : state) {
        TextView view(text);
        TJsonTextReader reader(view);
        while (reader.Read()) {
            benchmark::DoNotOptimize(reader.Path().size());
            ++tokens;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentUtf8().size()));
    state.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(ReaderInMemory)->Unit(benchmark::kMillisecond);

// The same over the UTF-8 bytes of the file.
void ReaderInMemoryUtf8(benchmark::State& state) {
    const std::string& bytes = documentUtf8();
    const std::u8string_view text(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size());
    std::size_t tokens = 0;
    for (auto _ : state) {
        BasicTextView<char8_t> view(text);
        TUtf8JsonTextReader reader(view);
        while (reader.Read()) {
            benchmark::DoNotOptimize(reader.Path().size());
            ++tokens;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(ReaderInMemoryUtf8)->Unit(benchmark::kMillisecond);

// The reader over a file decoded a block at a time, as tarvo-dump reads it; the file is in
// the page cache after the first iteration.
void ReaderFromFile(benchmark::State& state) {
    std::string path = "/tmp/tarvo-bench-XXXXXX";
    const int descriptor = ::mkstemp(path.data());
    const std::string& bytes = documentUtf8();
    if (descriptor < 0 ||
        ::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        state.SkipWithError("cannot write the document to /tmp");
        return;
    }
    ::close(descriptor);
    for (auto _ : state) {
        TStreamReader stream(path);
        TJsonTextReader reader(stream);
        while (reader.Read()) {
            benchmark::DoNotOptimize(reader.Path().size());
        }
    }
    ::unlink(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentUtf8().size()));
}
BENCHMARK(ReaderFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvo::bench
