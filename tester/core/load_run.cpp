/*
 * Runs a set number of exchanges across parallel threads and sums up outcomes and latencies. The
 * workers share one atomic counter that hands out the exchanges, and each writes to its own tally,
 * so the loop needs no lock. Once all workers are joined, RunLoad merges the tallies, sorts the
 * latencies and reads minimum, percentiles and maximum from the sorted list. FormatLoadReport then
 * turns the report into text for the operator.
 */
#include "load_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace vaultcheck {

namespace {

using Clock = std::chrono::steady_clock;

struct WorkerTally {
    std::array<std::uint64_t, kOutcomeCount> outcomes{};
    std::vector<double> latenciesUs;
};

double percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty()) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

LoadReport RunLoad(const ExchangeInputs& inputs, std::uint64_t repeat, unsigned concurrency)
{
    concurrency = std::max(1u, concurrency);
    std::atomic<std::uint64_t> next{0};
    // Sized before the first thread starts and not resized after, so the reference each worker
    // holds to its element stays valid.
    std::vector<WorkerTally> tallies(concurrency);
    std::vector<std::thread> workers;
    const auto start = Clock::now();
    for (unsigned w = 0; w < concurrency; ++w) {
        workers.emplace_back([&, w] {
            WorkerTally& tally = tallies[w];
            // An even share plus one: 10 exchanges over 4 workers reserve 3 each. A worker that
            // draws more than its share just grows its vector, outside the timed span.
            tally.latenciesUs.reserve(static_cast<std::size_t>(repeat / concurrency + 1));
            // fetch_add returns the value before the increment, so exactly the numbers 0 to repeat
            // - 1 pass, whichever worker draws them. Relaxed order is enough, as the counter
            // guards no other data.
            while (next.fetch_add(1, std::memory_order_relaxed) < repeat) {
                const auto began = Clock::now();
                const ExchangeResult result = RunTestExchange(inputs);
                const std::chrono::duration<double, std::micro> took = Clock::now() - began;
                tally.latenciesUs.push_back(took.count());
                ++tally.outcomes[static_cast<std::size_t>(result.outcome)];
            }
        });
    }
    // The tallies may be read only after this: join makes each worker's writes visible here.
    for (auto& worker : workers) {
        worker.join();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;

    LoadReport report;
    report.workers = concurrency;
    report.seconds = elapsed.count();
    std::vector<double> all;
    all.reserve(static_cast<std::size_t>(repeat));
    for (const WorkerTally& tally : tallies) {
        for (std::size_t i = 0; i < tally.outcomes.size(); ++i) {
            report.outcomes[i] += tally.outcomes[i];
        }
        all.insert(all.end(), tally.latenciesUs.begin(), tally.latenciesUs.end());
    }
    std::sort(all.begin(), all.end());
    report.exchanges = all.size();
    report.perSecond = report.seconds > 0 ? static_cast<double>(report.exchanges) / report.seconds : 0;
    if (!all.empty()) {
        report.minUs = all.front();
        report.p50Us = percentile(all, 0.50);
        report.p99Us = percentile(all, 0.99);
        report.maxUs = all.back();
    }
    return report;
}

std::string FormatLoadReport(const LoadReport& r)
{
    char text[512];
    // Latencies are held in microseconds and printed in milliseconds: 1500 becomes 1.500.
    std::snprintf(text, sizeof text,
                  "exchanges: %llu in %.3f s over %u workers\n"
                  "replies: %llu\n"
                  "failures: refused %llu, connect failed %llu, exchange failed %llu, reply too short %llu\n"
                  "exchanges per second: %.1f\n"
                  "latency (ms): min %.3f  p50 %.3f  p99 %.3f  max %.3f\n",
                  static_cast<unsigned long long>(r.exchanges), r.seconds, r.workers,
                  static_cast<unsigned long long>(r.count(Outcome::Reply)),
                  static_cast<unsigned long long>(r.count(Outcome::Refused)),
                  static_cast<unsigned long long>(r.count(Outcome::ConnectFailed)),
                  static_cast<unsigned long long>(r.count(Outcome::ExchangeFailed)),
                  static_cast<unsigned long long>(r.count(Outcome::ReplyTooShort)), r.perSecond, r.minUs / 1000,
                  r.p50Us / 1000, r.p99Us / 1000, r.maxUs / 1000);
    return text;
}

} // namespace vaultcheck
