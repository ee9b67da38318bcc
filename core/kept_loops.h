// Kept connections on event loops: a few threads (one per core unless
// asked), each waiting on many connections at once through the socket
// layer's Poller, so a connection costs its socket and a few hundred
// bytes, not a thread and its stack. Each connection keeps its pipeline
// full: as each reply is read the next request is queued, and one write
// takes what is queued. Every reply is judged by the kept connection,
// with the one reply rule.
#ifndef VAULTCHECK_KEPT_LOOPS_H
#define VAULTCHECK_KEPT_LOOPS_H

#include <string>
#include <vector>

#include "exchange.h"
#include "load_run.h"
#include "load_tally.h"

namespace vaultcheck::load {

// The loops a run of these options uses: --threads, else one per core,
// never more than the connections.
unsigned LoopsFor(const LoadOptions& options);

// Runs the run's connections on tallies.size() loops, each counting into
// its own tally; the connections are interleaved over the loops, so that
// their open-loop slots are evenly spaced in each. Empty, or why a loop
// could not be started.
std::string RunKeptLoops(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule,
                         std::vector<Tally>& tallies, LatencyBySecond& bySecond);

} // namespace vaultcheck::load

#endif
