#pragma once

#include <cstddef>

#include "convert/tree_sink.h"
#include "platform/json/json_reader.h"

namespace tarvo {

struct WalkLimits {
    // Object captions and value names, in UTF-16 code units, one walk may produce (1 GiB),
    // and captionUnitsPerNode more for each node made. Both repeat the path of what
    // encloses them, so a small hostile document of deep nesting could otherwise ask for
    // more memory than the machine has; its captions outgrow its nodes. Those of ordinary
    // data grow with the nodes, a few dozen units each, also where every value's name
    // repeats its record's index, so a large but ordinary document is never cut short.
    // Value texts are not counted: they are the document's own values, bounded by its size.
    std::size_t captionBudget = std::size_t{1} << 29;
    std::size_t captionUnitsPerNode = 64;
};

// Reads every token of `reader` and hands the resulting nodes to `sink`, in token order.
// Ends normally when the reader is exhausted; an error from the reader, a value text or
// the sink ends the walk and propagates after sink.finish() has run. finish() runs once.
// Float texts use the user's decimal separator as it is when the walk first needs it.
// The reader and the sink work in the same code units: UTF-16, or UTF-8 bytes.
template <typename Unit>
void walkTokens(BasicJsonReader<Unit>& reader, BasicTreeSink<Unit>& sink,
                const WalkLimits& limits = {});

extern template void walkTokens(TJsonReader& reader, TreeSink& sink, const WalkLimits& limits);
extern template void walkTokens(TUtf8JsonReader& reader, Utf8TreeSink& sink,
                                const WalkLimits& limits);

}  // namespace tarvo
