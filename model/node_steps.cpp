/*
 * Turns a node's place in the store into path steps. nodeSteps walks up the parents, then replays
 * the chain from the root, with each node adding the steps of its own part.
 */
#include "model/node_steps.h"

#include <cstdint>
#include <string>

#include "model/own_part.h"

namespace tarvo {
namespace {

void appendOwnSteps(const OwnPart& own, std::vector<PathStep>& steps) {
    const StoredText& text = own.text;
    const std::uint32_t indices = own.indices;
    // A member step comes when the part is marked a member or holds name text before its indices.
    if (own.member || indices > own.begin) {
        steps.push_back(PathStep::member(own.memberName()));
    }
    std::uint32_t index = 0;
    for (std::uint32_t i = indices; i < text.length; ++i) {
        const char16_t c = text.at(i);
        if (c == u'[') {
            index = 0;
        } else if (c == u']') {
            steps.push_back(PathStep::element(index));
        } else {
            // Digits between brackets build the index: "[12]" gives 1, then 12.
            index = index * 10 + (c - u'0');
        }
    }
}

}  // namespace

std::vector<PathStep> nodeSteps(const NodeStore& store, NodeStore::Id id) {
    std::vector<NodeStore::Id> chain;
    for (NodeStore::Id node = id; node != NodeStore::kNone; node = store.parent(node)) {
        chain.push_back(node);
    }
    std::vector<PathStep> steps;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        appendOwnSteps(ownPart(store, *node), steps);
    }
    return steps;
}

}  // namespace tarvo
