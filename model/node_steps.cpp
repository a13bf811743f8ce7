#include "model/node_steps.h"

#include <cstdint>
#include <string>

namespace tarvo {
namespace {

// A node's own part of its path: its member name, when it has one, and its indices.
struct OwnPart {
    StoredText text;
    std::uint32_t begin = 0;
    bool member = false;
};

// A walk's names are measured against its objects' captions: a root object's is "JSON",
// so a value under it carries its path from the top (under a root array's object,
// "[2].name"), while a value under any other object carries its own part alone. An object
// carries its whole path, which goes on from its parent's after a "." (none after an empty
// path). A root carries its indices alone: no member leads to it.
OwnPart ownPart(const NodeStore& store, NodeStore::Id id) {
    const bool value = store.isValue(id);
    const StoredText text = value ? store.name(id) : store.path(id);
    const NodeStore::Id parent = store.parent(id);
    if (parent == NodeStore::kNone) {
        return {text, 0, false};
    }
    const std::uint32_t parentPath = store.path(parent).length;
    const bool parentIsRoot = store.parent(parent) == NodeStore::kNone;
    if (parentPath == 0 || (value && !parentIsRoot)) {
        return {text, 0, true};
    }
    return {text, parentPath + 1, true};
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Where the "[digits]" that end the text begin, as the reader writes an index: no leading
// zeros, within an index step's range.
std::uint32_t indicesStart(const StoredText& text, std::uint32_t begin) {
    std::uint32_t start = text.length;
    while (start > begin + 2 && text.at(start - 1) == u']') {
        std::uint32_t open = start - 2;
        while (open > begin && isDigit(text.at(open))) {
            --open;
        }
        const std::uint32_t digits = start - 2 - open;
        if (text.at(open) != u'[' || digits == 0 || digits > 10 ||
            (digits > 1 && text.at(open + 1) == u'0')) {
            break;
        }
        std::uint64_t index = 0;
        for (std::uint32_t i = open + 1; i < start - 1; ++i) {
            index = index * 10 + (text.at(i) - u'0');
        }
        if (index > UINT32_MAX) {
            break;
        }
        start = open;
    }
    return start;
}

void appendOwnSteps(const OwnPart& own, std::vector<PathStep>& steps) {
    const StoredText& text = own.text;
    const std::uint32_t indices = indicesStart(text, own.begin);
    if (own.member || indices > own.begin) {
        std::u16string name;
        name.reserve(indices - own.begin);
        for (std::uint32_t i = own.begin; i < indices; ++i) {
            name += text.at(i);
        }
        steps.push_back(PathStep::member(std::move(name)));
    }
    std::uint32_t index = 0;
    for (std::uint32_t i = indices; i < text.length; ++i) {
        const char16_t c = text.at(i);
        if (c == u'[') {
            index = 0;
        } else if (c == u']') {
            steps.push_back(PathStep::element(index));
        } else {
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
