#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo {

// The listing's line references, kept as runs of consecutive values: a listing refers to
// nodes in creation order, nearly every node with a line, so a document of millions of
// lines needs a handful of runs instead of four bytes a line. At worst, when no two
// neighbours follow each other, a line costs eight bytes.
class LineRefs {
public:
    std::size_t size() const { return size_; }

    void push_back(std::uint32_t ref) {
        if (runs_.empty() ||
            ref != std::uint64_t{runs_.back().firstRef} + (size_ - runs_.back().firstLine)) {
            runs_.push_back({static_cast<std::uint32_t>(size_), ref});
        }
        ++size_;
    }

    std::uint32_t operator[](std::size_t line) const {
        const auto after = std::upper_bound(
            runs_.begin(), runs_.end(), line,
            [](std::size_t wanted, const Run& run) { return wanted < run.firstLine; });
        const Run& run = *(after - 1);
        return static_cast<std::uint32_t>(run.firstRef + (line - run.firstLine));
    }

    void clear() {
        runs_.clear();
        runs_.shrink_to_fit();
        size_ = 0;
    }

private:
    struct Run {
        std::uint32_t firstLine;  // the listing counts its lines in an int
        std::uint32_t firstRef;
    };
    std::vector<Run> runs_;
    std::size_t size_ = 0;
};

}  // namespace tarvo
