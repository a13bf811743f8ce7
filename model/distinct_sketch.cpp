/*
 * Feeds hashes into the registers of DistinctSketch and reads them back with Ertl's estimator. add
 * keeps, for each register, the highest rank it has seen. estimate turns the histogram of ranks
 * into a count through sigma and tau.
 */
#include "model/distinct_sketch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tarvo {
namespace {

// The sums in Ertl's estimator ("New cardinality estimation algorithms for HyperLogLog
// sketches", 2017), run until they no longer change in double precision.
double sigma(double x) {
    if (x == 1.0) {
        return std::numeric_limits<double>::infinity();
    }
    double y = 1.0;
    double z = x;
    double previous = 0.0;
    do {
        x *= x;
        previous = z;
        z += x * y;
        y += y;
    } while (z != previous);
    return z;
}

double tau(double x) {
    if (x == 0.0 || x == 1.0) {
        return 0.0;
    }
    double y = 1.0;
    double z = 1.0 - x;
    double previous = 0.0;
    do {
        x = std::sqrt(x);
        previous = z;
        y *= 0.5;
        z -= (1.0 - x) * (1.0 - x) * y;
    } while (z != previous);
    return z / 3.0;
}

}  // namespace

void DistinctSketch::add(std::uint64_t hash) {
    // The top 14 bits pick the register. The other 50 bits, shifted to the top of `rest`, give the
    // rank: one more than their leading zeros, at most 51. A `rest` beginning with bits 001 gives
    // rank 3.
    const std::size_t index = hash >> kRankBits;
    const std::uint64_t rest = hash << kIndexBits;
    const auto rank = static_cast<std::uint8_t>(
        rest == 0 ? kRankBits + 1 : std::min(std::countl_zero(rest) + 1, kRankBits + 1));
    registers_[index] = std::max(registers_[index], rank);
}

double DistinctSketch::estimate() const {
    std::array<double, kRankBits + 2> counts{};
    for (const std::uint8_t rank : registers_) {
        counts[rank] += 1.0;
    }
    const double m = static_cast<double>(registers_.size());
    // The saturated registers start the sum. Each lower rank's count is then halved in, Horner
    // style, before the untouched registers' term is added.
    double z = m * tau(1.0 - counts[kRankBits + 1] / m);
    for (int k = kRankBits; k >= 1; --k) {
        z = 0.5 * (z + counts[static_cast<std::size_t>(k)]);
    }
    z += m * sigma(counts[0] / m);
    return m * m / (2.0 * std::log(2.0) * z);
}

}  // namespace tarvo
