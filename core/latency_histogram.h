// Latencies kept in buckets each at most 1/128 (0.8%) wide relative to its
// values, from 1 us to 50 days (the design of HdrHistogram). The
// buckets come in rows of 128, one row per power of two, and a row is
// only held once a value falls in it: latencies cluster in a few rows, so
// a histogram costs a few KiB however long the run, and a thousand workers
// can each keep one.
#ifndef VAULTCHECK_LATENCY_HISTOGRAM_H
#define VAULTCHECK_LATENCY_HISTOGRAM_H

#include <array>
#include <cstdint>
#include <vector>

namespace vaultcheck {

class LatencyHistogram {
public:
    // One bucket holding values: its representative value (the middle of
    // its range, within the values recorded) and how many it holds.
    struct Bucket {
        double us;
        std::uint64_t count;
    };

    // Microseconds; below 1 counts as 1, above the range as its top.
    void record(double us);
    void merge(const LatencyHistogram& other);

    std::uint64_t count() const { return count_; }
    double min() const { return count_ == 0 ? 0 : minUs_; }
    double max() const { return maxUs_; }
    // The mean of the representative values.
    double mean() const;
    double standardDeviation() const;
    // The value at or below which fraction q of the latencies lie, within
    // a bucket's width.
    double percentile(double q) const;
    // The buckets that hold values, lowest first.
    std::vector<Bucket> buckets() const;

    static constexpr int kSubBits = 7;
    static constexpr std::size_t kRowWidth = std::size_t{1} << kSubBits;
    static constexpr int kTopBit = 41; // 2^42 us is 50 days, past the longest reply limit
    // Row 0 holds 0 .. 127 one by one, row r >= 1 holds 2^(r+6) .. 2^(r+7) - 1.
    static constexpr std::size_t kRows = kTopBit - kSubBits + 2;

private:
    using Row = std::vector<std::uint64_t>;

    static std::size_t indexOf(std::uint64_t us);
    static double middleOf(std::size_t index);
    std::uint64_t& slot(std::size_t index);
    double representative(std::size_t index) const;

    std::array<Row, kRows> rows_{};
    std::uint64_t count_ = 0;
    double minUs_ = 0;
    double maxUs_ = 0;
};

} // namespace vaultcheck

#endif
