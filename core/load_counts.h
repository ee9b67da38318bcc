// What a load run counts, declared once: each thread or loop counts its
// own exchanges into one of these while the run goes on, and the report
// is the merge of them all.
#ifndef VAULTCHECK_LOAD_COUNTS_H
#define VAULTCHECK_LOAD_COUNTS_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "exchange.h"
#include "latency_histogram.h"

namespace vaultcheck {

struct LoadCounts {
    // Counts by Outcome, in the table's order.
    std::array<std::uint64_t, kOutcomeCount> outcomes{};
    LatencyHistogram latency;            // microseconds
    std::vector<std::uint64_t> timeline; // replies in each whole second
    // Exchanges that failed or were abandoned, by the whole second they
    // ended in (either may be the longer).
    std::vector<std::uint64_t> failureTimeline;
    // The same, by the whole second their requests went out in (their slot
    // in open loop), where a stall that made them fail began.
    std::vector<std::uint64_t> sentFailureTimeline;
    // Failures counted by outcome (those HasCause names) and, within each,
    // by cause (failure_cause.h).
    std::array<std::map<std::string, std::uint64_t>, kOutcomeCount> causes;
    std::map<std::string, std::uint64_t> errorCodes; // RACAL replies by error code
    std::uint64_t unexpected = 0;                    // complete replies that missed the expectations
    // Connections opened for counted requests, in either connection mode;
    // over TLS only those whose handshake completed and that the server
    // did not refuse at the first read.
    std::uint64_t connectionsOpened = 0;
    // Connects refused, timed out or (over TLS) whose handshake failed or
    // was refused; not the connects that had no local socket.
    std::uint64_t connectFailures = 0;
    // Kept connections with --header-seq: replies that echoed no header in
    // flight; not exchanges (each is counted apart from its request's).
    std::uint64_t strayReplies = 0;
    // Requests in flight when the run ended (its duration passed, or it was
    // stopped) whose replies had not come within the reply limit after.
    std::uint64_t abandoned = 0;
    // Open loop: slots of the schedule before the end of the duration that
    // were not sent because the clock had passed it.
    std::uint64_t slotsNotSent = 0;
    // Open loop: how far behind its slot each request went out, in
    // microseconds.
    LatencyHistogram scheduleLag;

    // Adds other's counts to these, second by second for the timelines.
    void merge(const LoadCounts& other);

    std::uint64_t count(Outcome outcome) const { return outcomes[static_cast<std::size_t>(outcome)]; }
    const std::map<std::string, std::uint64_t>& causesOf(Outcome outcome) const
    {
        return causes[static_cast<std::size_t>(outcome)];
    }
};

} // namespace vaultcheck

#endif
