#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/node_store.h"

namespace tarvo {

// An array of records in a stored document: where the summary of records finds them.
struct RecordArray {
    // The reader's path of the array ("features", "data.items"); empty for a root array or
    // the records of a JSON Lines text.
    std::u16string path;
    // The nodes that hold the records: [first, last), the subtree that holds the array's
    // elements, or the whole store.
    NodeStore::Id first = 0;
    NodeStore::Id last = 0;
};

// The array of records the node at `id` is one of, or else whose elements are among its
// children: on "features[3]", or on the node holding "features[0]", "features[1]"…, the array
// "features"; on a record of a root array or a JSON Lines text ("[2]"), those. Of the
// children, the first kChildrenLooked are looked at, so a huge object is not read through;
// none of them an array's element, the node holds no records.
inline constexpr std::uint32_t kChildrenLooked = 10'000;
std::optional<RecordArray> recordArrayAt(const NodeStore& store, NodeStore::Id id);

}  // namespace tarvo
