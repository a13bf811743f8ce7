/*
 * Times lookUpPath on one large NodeStore that is built once per process. The store holds a
 * generated document, a deep chain, a wide object and a long array, each under its own top-level
 * key. Each benchmark parses its path once before timing, so only the lookup runs in the loop, and
 * a path that does not resolve marks the run as failed.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/json_generator.h"
#include "convert/token_walk.h"
#include "model/node_store.h"
#include "model/path_lookup.h"
#include "model/store_sink.h"
#include "platform/json/json_reader.h"
#include "platform/text/file_text.h"
#include "platform/text/string_reader.h"

namespace tarvo::bench {
namespace {

constexpr int kDepth = 30;
constexpr int kWide = 1'000'000;

// A generated document of 100 MB, as `tarvo-gen 100` writes it, followed by a chain 30
// objects deep with 100 members before the next link at each level, an object of a million
// members and an array of a million elements.
const NodeStore& bigStore() {
    // Built on the first call and never freed, so the store stays valid for every benchmark in the
    // process; the text is read token by token into it through StoreSink.
    static const NodeStore* const store = [] {
        std::string text = "{\"big\":";
        text += generateJson(GeneratorOptions{.targetBytes = 100'000'000});
        text += ",\"deep\":";
        for (int level = 0; level < kDepth; ++level) {
            text += '{';
            for (int i = 0; i < 100; ++i) {
                text += "\"p" + std::to_string(i) + "\":" + std::to_string(i) + ',';
            }
            text += "\"next\":";
        }
        text += '1';
        text.append(kDepth, '}');
        text += ",\"wide\":{";
        for (int i = 0; i < kWide; ++i) {
            // A comma comes before every member but the first, giving "k0":0,"k1":0 and so on.
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
        }
        text += "},\"list\":[";
        for (int i = 0; i < kWide; ++i) {
            text += (i ? "," : "") + std::to_string(i);
        }
        text += "]}";
        auto* filled = new NodeStore;
        TStringReader source(decodeText(text));
        TJsonTextReader reader(source);
        StoreSink sink(*filled);
        walkTokens(reader, sink);
        return filled;
    }();
    return *store;
}

// With kDepth at 30 this is "deep" then 30 ".next" steps; the last step reaches the scalar 1,
// after passing 100 members before "next" at each level.
std::u16string deepPath() {
    std::u16string path = u"deep";
    for (int level = 0; level < kDepth; ++level) {
        path += u".next";
    }
    return path;
}

void LookUp(benchmark::State& state, const std::u16string& path) {
    const NodeStore& store = bigStore();
    const std::vector<PathStep> steps = parsePathSteps(path);
    for (auto _ : state) {
        const PathLookup lookup = lookUpPath(store, steps);
        if (!lookup.found) {
            state.SkipWithError("not found");
        }
        benchmark::DoNotOptimize(lookup.node);
    }
}

BENCHMARK_CAPTURE(LookUp, Deep30, deepPath())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LookUp, LastOfAMillionMembers, std::u16string(u"wide.k999999"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LookUp, LastOfAMillionElements, std::u16string(u"list[999999]"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvo::bench
