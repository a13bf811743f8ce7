#pragma once

#include <cstddef>

#include "convert/tree_sink.h"
#include "platform/json_reader.h"

namespace tarvo {

struct WalkLimits {
    // Total caption text, in UTF-16 code units, one walk may produce (1 GiB). Captions
    // of deeply nested objects repeat their whole path, so a small hostile document could
    // otherwise ask for more memory than the machine has.
    std::size_t captionBudget = std::size_t{1} << 29;
};

// Reads every token of `reader` and hands the resulting nodes to `sink`, in token order.
// Ends normally when the reader is exhausted; an error from the reader, a value text or
// the sink ends the walk and propagates after sink.finish() has run. finish() runs once.
void walkTokens(TJsonReader& reader, TreeSink& sink, const WalkLimits& limits = {});

}  // namespace tarvo
