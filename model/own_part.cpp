#include "model/own_part.h"

#include <cstdint>

namespace tarvo {
namespace {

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

// A walk's names are measured against its objects' captions: a root object's is "JSON",
// so a value under it carries its path from the top (under a root array's object,
// "[2].name"), while a value under any other object carries its own part alone. An object
// carries its whole path, which goes on from its parent's after a "." (none after an empty
// path). A root carries its indices alone: no member leads to it.
OwnPart partOf(const NodeStore& store, StoredText text, NodeStore::Id parent, bool value) {
    OwnPart part{text, 0, 0, true};
    if (parent == NodeStore::kNone) {
        part.member = false;
    } else {
        const std::uint32_t parentPath = store.path(parent).length;
        const bool parentIsRoot = store.parent(parent) == NodeStore::kNone;
        if (!(parentPath == 0 || (value && !parentIsRoot))) {
            part.begin = parentPath + 1;
        }
    }
    part.indices = indicesStart(text, part.begin);
    return part;
}

}  // namespace

std::u16string OwnPart::memberName() const {
    std::u16string name;
    name.reserve(memberLength());
    for (std::uint32_t i = begin; i < indices; ++i) {
        name += text.at(i);
    }
    return name;
}

std::uint32_t OwnPart::indexCount() const {
    std::uint32_t count = 0;
    for (std::uint32_t i = indices; i < text.length; ++i) {
        count += text.at(i) == u'[';
    }
    return count;
}

std::uint32_t OwnPart::indexAt(std::uint32_t depth) const {
    std::uint32_t i = indices;
    for (std::uint32_t skipped = 0; skipped < depth; ++i) {
        skipped += text.at(i) == u']';
    }
    std::uint32_t index = 0;
    for (++i; text.at(i) != u']'; ++i) {
        index = index * 10 + (text.at(i) - u'0');
    }
    return index;
}

OwnPart ownPart(const NodeStore& store, NodeStore::Id id) {
    const bool value = store.isValue(id);
    return partOf(store, value ? store.name(id) : store.path(id), store.parent(id), value);
}

OwnPart ownPart(const NodeStore& store, const EmptyArrays::Entry& entry) {
    const StoredText text{entry.name.data(), static_cast<std::uint32_t>(entry.name.size()), false};
    return partOf(store, text, entry.parent, true);
}

bool sameMember(const OwnPart& a, const OwnPart& b) {
    if (a.member != b.member || a.memberLength() != b.memberLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.memberLength(); ++i) {
        if (a.text.at(a.begin + i) != b.text.at(b.begin + i)) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvo
