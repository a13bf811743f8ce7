#include "model/filtered_matcher.h"

#include <algorithm>

#include "convert/node_texts.h"
#include "model/case_folding.h"

namespace tarvo {
namespace {

// Nodes tested together by the filter, and the parts of a block where it hits tested again,
// so that a text found once every few hundred nodes, in most blocks, is still read only in
// the parts that hold it. The stop flag is looked at once a block.
constexpr NodeStore::Id kBlock = 256;
constexpr NodeStore::Id kPart = 16;

// Calls `visit(start, size)` for the pieces of `pieceSize` nodes (the last may be fewer)
// that [first, last) falls into, in order or backward, until it returns true; true then.
template <typename Visit>
bool forEachPiece(NodeStore::Id first, NodeStore::Id last, NodeStore::Id pieceSize, bool backward,
                  Visit visit) {
    const NodeStore::Id total = first < last ? last - first : 0;
    for (NodeStore::Id done = 0; done < total;) {
        const NodeStore::Id size = std::min(pieceSize, total - done);
        const NodeStore::Id start = backward ? last - done - size : first + done;
        done += size;
        if (visit(start, size)) {
            return true;
        }
    }
    return false;
}

// The pieces a value's caption holds besides its name and text, for every kind.
std::vector<std::u16string_view> fixedCaptionTexts() {
    struct Fixed {
        std::vector<std::u16string_view>& texts;
        void operator()(const StoredText&) const {}
        void operator()(std::u16string_view text) const {
            if (!text.empty()) {
                texts.push_back(text);
            }
        }
    };
    std::vector<std::u16string_view> texts;
    for (const ValueKind kind : {ValueKind::Integer, ValueKind::Float, ValueKind::String,
                                 ValueKind::Boolean, ValueKind::Null}) {
        putValueCaption(Fixed{texts}, StoredText{}, StoredText{}, kind);
    }
    return texts;
}

}  // namespace

// What one pass over a range knows of the shared names: whether a node bearing each may
// match whatever its own texts hold. Names are few and short, and most searches find that
// none may: then no node's name is looked at.
class FilteredMatcher::Pass {
public:
    Pass(const FilteredMatcher& matcher, const NodeStore::Snapshot& nodes) : nodes_(nodes) {
        if (!matcher.filter_.usable() || matcher.scope_ == FindScope::Values) {
            return;
        }
        risks_.resize(nodes.sharedNameCount());
        for (std::uint32_t id = 0; id < risks_.size(); ++id) {
            risks_[id] = matcher.nameMayMatch(nodes.sharedNameText(id));
            any_ = any_ || risks_[id];
        }
    }

    bool anyNameMayMatch() const { return any_; }
    bool nameMayMatch(Id id) const {
        const std::uint32_t shared = nodes_.sharedNameId(id);
        return shared < risks_.size() && risks_[shared];
    }

private:
    const NodeStore::Snapshot& nodes_;
    std::vector<std::uint8_t> risks_;
    bool any_ = false;
};

FilteredMatcher::FilteredMatcher(std::u16string_view required, FindScope scope)
    : scope_(scope),
      required_(required),
      failure_(required.size()),
      filter_(required_,
              scope == FindScope::Both ? fixedCaptionTexts() : std::vector<std::u16string_view>{}) {
    std::uint32_t length = 0;
    for (std::size_t i = 1; i < required_.size(); ++i) {
        while (length > 0 && required_[i] != required_[length]) {
            length = failure_[length - 1];
        }
        if (required_[i] == required_[length]) {
            ++length;
        }
        failure_[i] = length;
    }
}

// A shared name lies outside the bytes the filter reads. In names, the node's searched
// text is the name alone. In captions, "name:text (kind)", a match may also begin in the
// name or at the joint and run on into the text: when the end of the two begins the
// required text. The filter still finds such a match in the text when the units it looks
// for all lie after that beginning (the units it looks for are never those of a fixed
// piece, so they lie in the text). Any other match lies in the text and the fixed pieces,
// where the filter finds it.
bool FilteredMatcher::nameMayMatch(const StoredText& name) const {
    const char16_t* fold = caseFoldingTable();
    std::size_t matched = 0;
    auto feed = [&](char16_t unit) {
        unit = fold[unit];
        while (matched > 0 && unit != required_[matched]) {
            matched = failure_[matched - 1];
        }
        if (unit == required_[matched]) {
            ++matched;
        }
        return matched == required_.size();
    };
    for (std::size_t i = 0; i < name.length; ++i) {
        if (feed(name.at(i))) {
            return true;
        }
    }
    if (scope_ != FindScope::Both) {
        return false;
    }
    for (const char16_t unit : kCaptionJoint) {
        if (feed(unit)) {
            return true;
        }
    }
    return matched > filter_.start();
}

bool FilteredMatcher::rangeMayMatch(const NodeStore::Snapshot& nodes, Id first, Id last) const {
    return !filter_.usable() ||
           nodes.scanTexts(first, last, [this](const unsigned char* bytes, std::size_t length) {
               return filter_.mayHold(bytes, length);
           }) != NodeStore::Snapshot::Scan::Finished;
}

template <typename Visit>
void FilteredMatcher::visitCandidates(const NodeStore::Snapshot& nodes, Id first, Id last,
                                      bool backward, const std::atomic<bool>& stop,
                                      Visit visit) const {
    const Pass pass(*this, nodes);
    const bool names = pass.anyNameMayMatch();
    forEachPiece(first, last, kBlock, backward, [&](Id block, Id blockSize) {
        if (stop.load(std::memory_order_relaxed)) {
            return true;
        }
        const bool blockHit = rangeMayMatch(nodes, block, block + blockSize);
        if (!blockHit && !names) {
            return false;
        }
        return forEachPiece(block, block + blockSize, kPart, backward, [&](Id part, Id size) {
            const bool hit = blockHit && rangeMayMatch(nodes, part, part + size);
            if (!hit && !names) {
                return false;
            }
            return forEachPiece(part, part + size, 1, backward, [&](Id id, Id) {
                return (hit || pass.nameMayMatch(id)) && visit(id);
            });
        });
    });
}

FilteredMatcher::Id FilteredMatcher::findForward(const NodeStore::Snapshot& nodes, Id first,
                                                 Id last, const std::atomic<bool>& stop) const {
    Id found = NodeStore::kNone;
    visitCandidates(nodes, first, last, false, stop, [&](Id id) {
        if (matches(nodes, id, stop)) {
            found = id;
        }
        return found != NodeStore::kNone;
    });
    return found;
}

FilteredMatcher::Id FilteredMatcher::findBackward(const NodeStore::Snapshot& nodes, Id first,
                                                  Id last, const std::atomic<bool>& stop) const {
    Id found = NodeStore::kNone;
    visitCandidates(nodes, first, last, true, stop, [&](Id id) {
        if (matches(nodes, id, stop)) {
            found = id;
        }
        return found != NodeStore::kNone;
    });
    return found;
}

std::size_t FilteredMatcher::count(const NodeStore::Snapshot& nodes, Id first, Id last,
                                   const std::atomic<bool>& stop) const {
    std::size_t found = 0;
    visitCandidates(nodes, first, last, false, stop, [&](Id id) {
        found += matches(nodes, id, stop);
        return false;
    });
    return found;
}

void FilteredMatcher::collect(const NodeStore::Snapshot& nodes, Id first, Id last,
                              const std::atomic<bool>& stop, std::vector<Id>& found) const {
    visitCandidates(nodes, first, last, false, stop, [&](Id id) {
        if (matches(nodes, id, stop)) {
            found.push_back(id);
        }
        return false;
    });
}

}  // namespace tarvo
