#include "latency_histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vaultcheck {

std::size_t LatencyHistogram::indexOf(std::uint64_t us)
{
    us = std::clamp<std::uint64_t>(us, 1, (std::uint64_t{1} << (kTopBit + 1)) - 1);
    if (us < kSub) {
        return static_cast<std::size_t>(us);
    }
    const int top = static_cast<int>(std::bit_width(us)) - 1; // >= kSubBits
    const int shift = top - kSubBits;
    const std::uint64_t sub = (us >> shift) - kSub; // 0 .. kSub - 1
    return static_cast<std::size_t>(kSub + static_cast<std::uint64_t>(shift) * kSub + sub);
}

double LatencyHistogram::middleOf(std::size_t index)
{
    if (index < kSub) {
        return static_cast<double>(index);
    }
    const std::size_t shift = (index - kSub) / kSub;
    const std::uint64_t sub = (index - kSub) % kSub + kSub;
    const double low = static_cast<double>(sub << shift);
    return low + static_cast<double>((std::uint64_t{1} << shift) - 1) / 2;
}

void LatencyHistogram::record(double us)
{
    const auto whole = static_cast<std::uint64_t>(std::max(1.0, std::round(us)));
    ++buckets_[indexOf(whole)];
    minUs_ = count_ == 0 ? us : std::min(minUs_, us);
    maxUs_ = std::max(maxUs_, us);
    ++count_;
}

void LatencyHistogram::merge(const LatencyHistogram& other)
{
    if (other.count_ == 0) {
        return;
    }
    for (std::size_t i = 0; i < kBuckets; ++i) {
        buckets_[i] += other.buckets_[i];
    }
    minUs_ = count_ == 0 ? other.minUs_ : std::min(minUs_, other.minUs_);
    maxUs_ = std::max(maxUs_, other.maxUs_);
    count_ += other.count_;
}

double LatencyHistogram::percentile(double q) const
{
    if (count_ == 0) {
        return 0;
    }
    const auto rank = static_cast<std::uint64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets_[i];
        if (seen >= std::max<std::uint64_t>(rank, 1)) {
            return std::clamp(middleOf(i), minUs_, maxUs_);
        }
    }
    return maxUs_;
}

} // namespace vaultcheck
