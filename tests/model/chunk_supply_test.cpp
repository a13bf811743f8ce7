// The chunks a walk's worker makes ready for the node store: stocked only once a store asked
// for one, taken by the store for its arrays' later chunks, and emptied on demand.
#include <gtest/gtest.h>

#include <string>

#include "model/chunk_supply.h"
#include "model/node_store.h"

namespace tarvo {
namespace {

TEST(ChunkSupply, StocksOnlyOnceAsked) {
    ChunkSupply supply;
    supply.topUp();
    EXPECT_EQ(supply.stocked(), 0u);
    EXPECT_EQ(supply.take(), nullptr);
    supply.topUp();
    EXPECT_EQ(supply.stocked(), ChunkSupply::kStock);
    EXPECT_NE(supply.take(), nullptr);
    EXPECT_EQ(supply.stocked(), ChunkSupply::kStock - 1);
    supply.clear();
    EXPECT_EQ(supply.stocked(), 0u);
    supply.topUp();
    EXPECT_EQ(supply.stocked(), 0u);
}

// A store asks for chunks once an array outgrows its first, takes the stocked ones as its
// arrays grow on, and every node reads back what was added, whichever chunk it lies in.
TEST(ChunkSupply, AStoreTakesItsLaterChunksFromIt) {
    NodeStore store;
    ChunkSupply& supply = *store.chunkSupply();
    const NodeStore::Id root = store.addObject(NodeStore::kNone, u"JSON", u"");
    const auto add = [&](std::size_t i) {
        const std::string digits = std::to_string(i);
        return store.addValue(root, u"v", std::u16string(digits.begin(), digits.end()) + u"-text",
                              ValueKind::String);
    };
    std::size_t added = 0;
    for (; supply.stocked() == 0; ++added) {
        add(added);
        supply.topUp();
    }
    while (supply.stocked() == ChunkSupply::kStock) {
        add(added++);
    }
    for (std::size_t i = 0; i < added; i += 997) {
        std::u16string text;
        store.text(static_cast<NodeStore::Id>(i + 1)).appendTo(text);
        const std::string digits = std::to_string(i);
        ASSERT_EQ(text, std::u16string(digits.begin(), digits.end()) + u"-text");
    }
    store.clear();
    EXPECT_EQ(supply.stocked(), 0u);
}

}  // namespace
}  // namespace tarvo
