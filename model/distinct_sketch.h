#pragma once

#include <array>
#include <cstdint>

namespace tarvo {

// An estimate of how many distinct values a stream holds, in a fixed 16 KiB whatever their
// number: a HyperLogLog sketch of 2^14 registers over 64-bit hashes, read with Ertl's
// improved estimator, which needs no correction tables at small or large counts. Its
// standard error is about 0.8%.
class DistinctSketch {
public:
    static constexpr int kIndexBits = 14;

    // `hash` must be spread evenly over all 64 bits (valueHash is).
    void add(std::uint64_t hash);
    double estimate() const;

private:
    static constexpr int kRankBits = 64 - kIndexBits;
    std::array<std::uint8_t, std::size_t{1} << kIndexBits> registers_{};
};

}  // namespace tarvo
