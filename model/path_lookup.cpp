#include "model/path_lookup.h"

#include <algorithm>
#include <string>

namespace tarvo {
namespace {

// A child's own part of its path: its member name (none for a root array's elements)
// followed by its indices, e.g. "tags[0]" or "[3][1]".
struct OwnName {
    StoredText text;
    std::uint32_t begin = 0;

    std::uint32_t size() const { return text.length - begin; }
    char16_t operator[](std::uint32_t i) const { return text.at(begin + i); }
    std::u16string str() const {
        std::u16string out;
        for (std::uint32_t i = 0; i < size(); ++i) {
            out += (*this)[i];
        }
        return out;
    }
};

// A walk's names are measured against its objects' captions: a root object's is "JSON",
// so its values carry their whole path (under a root array's object, "[2].name"), while
// other values and every object's path start after the parent's path and a ".".
class Children {
public:
    Children(const NodeStore& store, NodeStore::Id parent) : store_(store), parent_(parent) {
        if (parent != NodeStore::kNone && !store.isValue(parent)) {
            parentPath_ = store.path(parent).length;
            parentIsRoot_ = store.parent(parent) == NodeStore::kNone;
        }
    }

    std::uint32_t count() const { return store_.childCount(parent_); }
    NodeStore::Id at(std::uint32_t row) const { return store_.child(parent_, row); }

    OwnName ownName(NodeStore::Id child) const {
        const bool value = store_.isValue(child);
        const StoredText text = value ? store_.name(child) : store_.path(child);
        if (parentPath_ == 0 || (value && !parentIsRoot_) || text.length <= parentPath_ ||
            text.at(parentPath_) != u'.') {
            return {text, 0};
        }
        return {text, parentPath_ + 1};
    }

private:
    const NodeStore& store_;
    NodeStore::Id parent_;
    std::uint32_t parentPath_ = 0;
    bool parentIsRoot_ = false;
};

bool isIndexStep(const PathStep& step) {
    return step.kind != PathStep::Kind::Member;
}

bool isMemberStep(const PathStep& step) {
    return step.kind != PathStep::Kind::Index;
}

// How far a child's own name follows the steps from `first`.
struct Match {
    enum Kind { None, Whole, ArrayStart } kind = None;
    std::size_t steps = 0;  // matched, for None how many before the first mismatch
    // The index after the member name, when there is one and the member matched.
    std::uint32_t firstIndex = 0;
    bool hasFirstIndex = false;
};

Match match(const OwnName& name, std::span<const PathStep> steps, std::size_t first, bool member) {
    Match result;
    std::size_t step = first;
    std::uint32_t pos = 0;
    if (member) {
        if (!isMemberStep(steps[step])) {
            return result;
        }
        const std::u16string& wanted = steps[step].name;
        if (name.size() < wanted.size()) {
            return result;
        }
        for (std::uint32_t i = 0; i < wanted.size(); ++i) {
            if (name[i] != wanted[i]) {
                return result;
            }
        }
        pos = static_cast<std::uint32_t>(wanted.size());
        if (pos < name.size() && name[pos] != u'[') {
            return result;
        }
        ++step;
    }
    while (pos < name.size()) {
        if (name[pos] != u'[') {
            result.steps = step - first;
            return result;
        }
        std::uint64_t index = 0;
        std::uint32_t end = pos + 1;
        while (end < name.size() && name[end] >= u'0' && name[end] <= u'9') {
            index = std::min<std::uint64_t>(index * 10 + (name[end] - u'0'), UINT32_MAX + 1ull);
            ++end;
        }
        if (end == pos + 1 || end == name.size() || name[end] != u']') {
            result.steps = step - first;
            return result;
        }
        if (pos == (member ? steps[first].name.size() : 0)) {
            result.firstIndex = static_cast<std::uint32_t>(index);
            result.hasFirstIndex = index <= UINT32_MAX;
        }
        if (step == steps.size()) {
            result.kind = Match::ArrayStart;
            result.steps = step - first;
            return result;
        }
        if (!isIndexStep(steps[step]) || steps[step].index != index) {
            result.steps = step - first;
            return result;
        }
        ++step;
        pos = end + 1;
    }
    result.steps = step - first;
    result.kind = step > first ? Match::Whole : Match::None;
    return result;
}

// The reader's form of the steps before `end`, each as it was taken: a member or an index.
std::u16string readerText(std::span<const PathStep> steps, const std::vector<bool>& asIndex,
                          std::size_t end) {
    std::u16string out;
    for (std::size_t i = 0; i < end; ++i) {
        if (asIndex[i]) {
            out += u'[';
            const std::string digits = std::to_string(steps[i].index);
            out.append(digits.begin(), digits.end());
            out += u']';
        } else {
            if (i > 0) {
                out += u'.';
            }
            out += steps[i].name;
        }
    }
    return out;
}

std::u16string failureText(std::span<const PathStep> steps, const std::vector<bool>& asIndex,
                           std::size_t failed, bool asMember) {
    const PathStep& step = steps[failed];
    std::u16string out;
    if (asMember) {
        out = u"No member \"" + step.name + u"\"";
    } else {
        const std::string digits = std::to_string(step.index);
        out = u"No element [" + std::u16string(digits.begin(), digits.end()) + u"]";
    }
    const std::u16string where = readerText(steps, asIndex, failed);
    return out + (where.empty() ? u" at the top level" : u" in " + where);
}

// The last row of the run of elements of one array that starts at `row`, whose own name is
// `name`: the rows after it whose names start alike, found by doubling steps and then
// halving. A repeated key can put another member between two runs of one name, which this
// steps over; the scan that follows finds it when nothing else matched.
std::uint32_t lastOfRun(const Children& children, std::uint32_t row, std::uint32_t count,
                        const OwnName& name) {
    std::uint32_t bracket = 0;
    while (bracket < name.size() && name[bracket] != u'[') {
        ++bracket;
    }
    if (bracket == name.size()) {
        return row;
    }
    auto inRun = [&](std::uint64_t other) {
        const OwnName otherName = children.ownName(children.at(static_cast<std::uint32_t>(other)));
        if (otherName.size() <= bracket) {
            return false;
        }
        for (std::uint32_t i = 0; i <= bracket; ++i) {
            if (otherName[i] != name[i]) {
                return false;
            }
        }
        return true;
    };
    std::uint64_t last = row;
    std::uint64_t stride = 1;
    while (last + stride < count && inRun(last + stride)) {
        last += stride;
        stride *= 2;
    }
    std::uint64_t after = std::min<std::uint64_t>(last + stride, count);
    while (after - last > 1) {
        const std::uint64_t middle = last + (after - last) / 2;
        (inRun(middle) ? last : after) = middle;
    }
    return static_cast<std::uint32_t>(last);
}

// The first child whose own name follows the steps from `step`, or else the one that
// follows them furthest.
struct Scan {
    NodeStore::Id matched = NodeStore::kNone;
    Match best;
    // Whether rows were stepped over without being read.
    bool skipped = false;
};

// With `skipRuns`, the elements of an array other than the member looked for are stepped
// over as a whole: a member after an array of a million elements is found in a few dozen
// reads instead of a million.
Scan scanChildren(const Children& children, std::span<const PathStep> steps, std::size_t step,
                  bool member, bool skipRuns) {
    Scan scan;
    const std::uint32_t count = children.count();
    bool probed = false;
    for (std::uint32_t row = 0; row < count; ++row) {
        const OwnName name = children.ownName(children.at(row));
        Match m = match(name, steps, step, member);
        // The elements of one array are consecutive children: a guess from the first
        // one seen skips the scan where none before the wanted one is missing.
        const std::size_t indexStep = step + (member ? 1 : 0);
        if (m.kind == Match::None && !probed && m.hasFirstIndex && indexStep < steps.size() &&
            isIndexStep(steps[indexStep]) && steps[indexStep].index > m.firstIndex) {
            probed = true;
            const std::uint64_t guess = std::uint64_t{row} + steps[indexStep].index - m.firstIndex;
            if (guess < count) {
                const Match guessed =
                    match(children.ownName(children.at(guess)), steps, step, member);
                if (guessed.kind != Match::None) {
                    m = guessed;
                    row = static_cast<std::uint32_t>(guess);
                }
            }
        }
        if (m.kind != Match::None) {
            scan.matched = children.at(row);
            scan.best = m;
            return scan;
        }
        if (m.steps > scan.best.steps) {
            scan.best = m;
        }
        if (skipRuns && m.steps == 0) {
            const std::uint32_t last = lastOfRun(children, row, count, name);
            scan.skipped = scan.skipped || last > row;
            row = last;
        }
    }
    return scan;
}

}  // namespace

PathLookup lookUpPath(const NodeStore& store, std::span<const PathStep> steps) {
    PathLookup result;
    if (store.childCount(NodeStore::kNone) == 0) {
        result.failure = u"Nothing is loaded";
        return result;
    }
    // A root object holds the whole document; a root array's elements are the roots.
    const NodeStore::Id first = store.child(NodeStore::kNone, 0);
    NodeStore::Id node =
        !store.isValue(first) && store.path(first).length == 0 ? first : NodeStore::kNone;
    if (steps.empty()) {
        result.node = first;
        result.found = true;
        // Unless it is a lone scalar, a document that is not an object is an array.
        result.array =
            node == NodeStore::kNone &&
            (store.isValue(first) ? store.name(first).length : store.path(first).length) > 0;
        return result;
    }
    std::vector<bool> asIndex(steps.size(), true);
    std::size_t step = 0;
    while (step < steps.size()) {
        const Children children(store, node);
        const bool member = node != NodeStore::kNone;
        Scan scan = scanChildren(children, steps, step, member, /*skipRuns=*/member);
        if (scan.matched == NodeStore::kNone && scan.skipped) {
            scan = scanChildren(children, steps, step, member, /*skipRuns=*/false);
        }
        const NodeStore::Id matched = scan.matched;
        const Match& best = scan.best;
        if (member) {
            asIndex[step] = false;
        }
        if (matched == NodeStore::kNone) {
            result.node = node;
            const std::size_t failed = step + best.steps;
            const bool asMember = best.steps == 0 && (member ? isMemberStep(steps[failed])
                                                             : !isIndexStep(steps[failed]));
            result.failure = failureText(steps, asIndex, failed, asMember);
            return result;
        }
        node = matched;
        step += best.steps;
        if (best.kind == Match::ArrayStart) {
            result.array = true;
            break;
        }
    }
    result.node = node;
    result.found = true;
    return result;
}

std::vector<std::u16string> memberNamesOf(const NodeStore& store, NodeStore::Id node,
                                          std::uint32_t maxChildren) {
    std::vector<std::u16string> names;
    if (node == NodeStore::kNone) {
        return names;
    }
    const Children children(store, node);
    const std::uint32_t count = std::min(children.count(), maxChildren);
    for (std::uint32_t row = 0; row < count; ++row) {
        std::u16string name = children.ownName(children.at(row)).str();
        // Less the indices of an array's element.
        while (name.ends_with(u']')) {
            const std::size_t open = name.rfind(u'[');
            if (open == std::u16string::npos || open + 2 == name.size() ||
                !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(open) + 1, name.end() - 1,
                             [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
                break;
            }
            name.resize(open);
        }
        if (names.empty() || names.back() != name) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace tarvo
