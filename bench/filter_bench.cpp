#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "bench/bench_document.h"
#include "convert/token_walk.h"
#include "model/node_matcher.h"
#include "model/node_store.h"
#include "model/store_sink.h"
#include "model/visible_tree.h"
#include "platform/json/json_reader.h"

namespace tarvo::bench {
namespace {

// The 10 MB document's nodes.
const NodeStore& store() {
    static const NodeStore* const filled = [] {
        auto* nodes = new NodeStore;
        TextView source(documentUtf16());
        TJsonTextReader reader(source);
        StoreSink sink(*nodes);
        walkTokens(reader, sink);
        return nodes;
    }();
    return *filled;
}

// "active:-1", the caption of a boolean member of every record that is true, is held by
// 1.5% of the nodes: counting its matches, as the find does, against keeping them with
// their ancestors, as showing only matches does.
const std::u16string kText = u"active:-1";
const std::atomic<bool> kGoOn{false};

void CountMatches(benchmark::State& state) {
    const NodeStore::Snapshot nodes = store().snapshot();
    const auto matcher = makeNodeMatcher(kText, {});
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(matcher->count(nodes, 0, size, kGoOn));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void KeepMatches(benchmark::State& state) {
    const NodeStore::Snapshot nodes = store().snapshot();
    const auto matcher = makeNodeMatcher(kText, {});
    const auto size = static_cast<NodeStore::Id>(nodes.size());
    for (auto _ : state) {
        VisibleTreeBuilder builder;
        std::vector<NodeStore::Id> matches;
        matcher->collect(nodes, 0, size, kGoOn, matches);
        builder.add(nodes, matches, size);
        benchmark::DoNotOptimize(builder.build());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

BENCHMARK(CountMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepMatches)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvo::bench
