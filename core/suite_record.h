// A suite written from a run: each step that got a complete reply, with
// the request as sent and expectations that are what the HSM answered (the
// error and response codes, the exact reply as an anchored pattern), and
// under recorded: the request's and reply's bytes in hex, which hsmsim
// --replay answers from. Run again, it passes against the same HSM.
#ifndef VAULTCHECK_SUITE_RECORD_H
#define VAULTCHECK_SUITE_RECORD_H

#include <cstdint>
#include <string>

#include "suite.h"
#include "suite_runner.h"

namespace vaultcheck {

// target: the target the run used, written as the new suite's.
// trailerLength: RACAL, to cut the trailer off the recorded reply.
std::string RecordedSuiteYaml(const SuiteTarget& target, const SuiteRun& run, CommandType type,
                              std::int32_t trailerLength);

} // namespace vaultcheck

#endif
