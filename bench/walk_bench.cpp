/*
 * Benchmarks walking a UTF-16 document's JSON tokens into a tree sink, in two ways. One sink only
 * reads each step's size, so the figure is the reader, the walk and the value texts. The other
 * also builds every listing line and encodes it to UTF-8. `Walk<Sink>` makes a fresh view, reader
 * and sink for each iteration.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_document.h"
#include "convert/node_texts.h"
#include "convert/token_walk.h"
#include "platform/json/json_reader.h"
#include "platform/text/utf8.h"

namespace tarvo::bench {
namespace {

// Takes every step and keeps nothing: what remains is the reader, the walk and the value
// texts.
class DiscardingSink final : public TreeSink {
public:
    void objectNode(const ObjectStep& step) override { benchmark::DoNotOptimize(step.path.size()); }
    void valueNode(const ValueStep& step) override { benchmark::DoNotOptimize(step.text.size()); }
    void finish() override {}
};

// Builds each listing line and its UTF-8 as tarvo-dump does, without writing it anywhere.
class ListingSink final : public TreeSink {
public:
    void objectNode(const ObjectStep& step) override {
        // The root object's step has an empty path and gets no section line.
        if (!step.path.empty()) {
            line_.clear();
            appendSectionLine(line_, step.path);
            encode();
        }
    }
    void valueNode(const ValueStep& step) override {
        line_.clear();
        appendKeyLine(line_, step.name, step.text, step.kind);
        encode();
    }
    void finish() override {}

private:
    // `line_` and `utf8_` are cleared and refilled for each step, so one pair of buffers serves
    // the whole walk.
    void encode() {
        utf8_.clear();
        appendUtf8(utf8_, line_);
        benchmark::DoNotOptimize(utf8_.data());
    }
    std::u16string line_;
    std::string utf8_;
};

template <typename Sink>
void Walk(benchmark::State& state) {
    const std::u16string& text = documentUtf16();
    for (auto _ : state) {
        TextView view(text);
        TJsonTextReader reader(view);
        Sink sink;
        walkTokens(reader, sink);
    }
    // Bytes are counted at the document's UTF-8 size, even though the walk reads UTF-16, so
    // throughput compares with a UTF-8 input of the same text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * documentUtf8().size()));
}
BENCHMARK(Walk<DiscardingSink>)->Name("WalkDiscarding")->Unit(benchmark::kMillisecond);
BENCHMARK(Walk<ListingSink>)->Name("WalkListingUtf8")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvo::bench
