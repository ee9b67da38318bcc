// Latencies kept in a fixed number of buckets, each at most 1/128 (0.8%)
// wide relative to its values, from 1 us to past a minute, so a run of any
// length takes the same memory (the design of HdrHistogram).
#ifndef VAULTCHECK_LATENCY_HISTOGRAM_H
#define VAULTCHECK_LATENCY_HISTOGRAM_H

#include <array>
#include <cstdint>

namespace vaultcheck {

class LatencyHistogram {
public:
    // Microseconds; below 1 counts as 1, above the range as its top.
    void record(double us);
    void merge(const LatencyHistogram& other);

    std::uint64_t count() const { return count_; }
    double min() const { return count_ == 0 ? 0 : minUs_; }
    double max() const { return maxUs_; }
    // The value at or below which fraction q of the latencies lie, within
    // a bucket's width.
    double percentile(double q) const;

private:
    static constexpr int kSubBits = 7;
    static constexpr std::uint64_t kSub = 1u << kSubBits;
    static constexpr int kTopBit = 26; // 2^26 us is 67 s
    static constexpr std::size_t kBuckets = kSub + (kTopBit - kSubBits + 1) * kSub;

    static std::size_t indexOf(std::uint64_t us);
    static double middleOf(std::size_t index);

    std::array<std::uint64_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double minUs_ = 0;
    double maxUs_ = 0;
};

} // namespace vaultcheck

#endif
