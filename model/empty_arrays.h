#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// The arrays without elements of a document, which have no node: the view that shows
// arrays as nodes shows them. Each is kept with its parent object, its name as a value at
// its place would have it, and the id of the first node made after it. They come in
// document order.
class EmptyArrays {
public:
    using Id = std::uint32_t;

    struct Entry {
        Id parent;
        Id before;
        std::u16string_view name;
    };

    void add(Id parent, Id before, std::u16string_view name) {
        entries_.push_back({parent, before, names_.size(), name.size()});
        names_.append(name);
    }
    void clear() {
        entries_ = {};
        names_ = {};
    }
    std::size_t size() const { return entries_.size(); }
    Entry at(std::size_t i) const {
        const Kept& kept = entries_[i];
        return {kept.parent, kept.before, std::u16string_view(names_).substr(kept.at, kept.length)};
    }
    // The first entry that stands before node `id` or later.
    std::size_t firstBefore(Id id) const {
        return static_cast<std::size_t>(
            std::partition_point(entries_.begin(), entries_.end(),
                                 [id](const Kept& kept) { return kept.before < id; }) -
            entries_.begin());
    }

private:
    struct Kept {
        Id parent;
        Id before;
        std::size_t at;
        std::size_t length;
    };
    std::vector<Kept> entries_;
    std::u16string names_;
};

}  // namespace tarvo
