/*
 * Counts latencies in rows of buckets that double in width from row to row, then derives
 * statistics from the counts alone. Recording and merging fill the rows and keep the exact
 * extremes beside them. Mean, deviation and percentile read each bucket back as one value, its
 * middle held within those extremes. A row stays an empty vector until it is needed, so readers
 * loop to its size, not to the full width.
 */
#include "latency_histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vaultcheck {

std::size_t LatencyHistogram::indexOf(std::uint64_t us)
{
    // The upper clamp keeps the index inside the last row.
    us = std::clamp<std::uint64_t>(us, 1, (std::uint64_t{1} << (kTopBit + 1)) - 1);
    if (us < kRowWidth) {
        return static_cast<std::size_t>(us);
    }
    const int top = static_cast<int>(std::bit_width(us)) - 1; // >= kSubBits
    // Dropping the low bits leaves 128 to 255: 1000 has top 9 and shift 2, so 250 gives sub 122
    // and index 506, in row 3.
    const int shift = top - kSubBits;
    const std::uint64_t sub = (us >> shift) - kRowWidth; // 0 .. kRowWidth - 1
    return static_cast<std::size_t>(kRowWidth + static_cast<std::uint64_t>(shift) * kRowWidth + sub);
}

double LatencyHistogram::middleOf(std::size_t index)
{
    if (index < kRowWidth) {
        return static_cast<double>(index);
    }
    // Undoes indexOf: 506 gives shift 2 and sub 250, so the bucket is 1000 to 1003 and its middle
    // 1001.5.
    const std::size_t shift = (index - kRowWidth) / kRowWidth;
    const std::uint64_t sub = (index - kRowWidth) % kRowWidth + kRowWidth;
    const double low = static_cast<double>(sub << shift);
    return low + static_cast<double>((std::uint64_t{1} << shift) - 1) / 2;
}

double LatencyHistogram::representative(std::size_t index) const
{
    // If 1000 is the only value recorded, 1001.5 is pulled back to 1000.
    return std::clamp(middleOf(index), minUs_, maxUs_);
}

std::uint64_t& LatencyHistogram::slot(std::size_t index)
{
    Row& row = rows_[index / kRowWidth];
    if (row.empty()) {
        row.resize(kRowWidth);
    }
    return row[index % kRowWidth];
}

void LatencyHistogram::record(double us)
{
    const auto whole = static_cast<std::uint64_t>(std::max(1.0, std::round(us)));
    ++slot(indexOf(whole));
    // The initial 0 in minUs_ is no measurement, so the first value replaces it; count_ must
    // therefore be raised afterwards.
    minUs_ = count_ == 0 ? us : std::min(minUs_, us);
    maxUs_ = std::max(maxUs_, us);
    ++count_;
}

void LatencyHistogram::merge(const LatencyHistogram& other)
{
    if (other.count_ == 0) {
        return;
    }
    for (std::size_t r = 0; r < kRows; ++r) {
        const Row& theirs = other.rows_[r];
        if (theirs.empty()) {
            continue;
        }
        if (rows_[r].empty()) {
            rows_[r] = theirs;
            continue;
        }
        for (std::size_t i = 0; i < kRowWidth; ++i) {
            rows_[r][i] += theirs[i];
        }
    }
    minUs_ = count_ == 0 ? other.minUs_ : std::min(minUs_, other.minUs_);
    maxUs_ = std::max(maxUs_, other.maxUs_);
    count_ += other.count_;
}

std::vector<LatencyHistogram::Bucket> LatencyHistogram::buckets() const
{
    std::vector<Bucket> held;
    for (std::size_t r = 0; r < kRows; ++r) {
        for (std::size_t i = 0; i < rows_[r].size(); ++i) {
            if (rows_[r][i] > 0) {
                held.push_back({representative(r * kRowWidth + i), rows_[r][i]});
            }
        }
    }
    return held;
}

double LatencyHistogram::mean() const
{
    if (count_ == 0) {
        return 0;
    }
    double sum = 0;
    for (const Bucket& bucket : buckets()) {
        sum += bucket.us * static_cast<double>(bucket.count);
    }
    return sum / static_cast<double>(count_);
}

double LatencyHistogram::standardDeviation() const
{
    if (count_ == 0) {
        return 0;
    }
    const double average = mean();
    double squares = 0;
    for (const Bucket& bucket : buckets()) {
        squares += (bucket.us - average) * (bucket.us - average) * static_cast<double>(bucket.count);
    }
    // Divides by the full count, not one less, so a single value gives 0.
    return std::sqrt(squares / static_cast<double>(count_));
}

double LatencyHistogram::percentile(double q) const
{
    if (count_ == 0) {
        return 0;
    }
    // Rank counts from 1: q 0.5 of 5 values gives 3. A rank of 0 would match the first slot even
    // when it is empty.
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t r = 0; r < kRows; ++r) {
        for (std::size_t i = 0; i < rows_[r].size(); ++i) {
            seen += rows_[r][i];
            if (seen >= rank) {
                return representative(r * kRowWidth + i);
            }
        }
    }
    return maxUs_;
}

} // namespace vaultcheck
