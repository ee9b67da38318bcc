// Runs a suite's steps in order against one target and says, for each,
// whether its reply met what the step expects; typed results only, the
// command line renders them.
#ifndef VAULTCHECK_SUITE_RUNNER_H
#define VAULTCHECK_SUITE_RUNNER_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_table.h"
#include "exchange.h"
#include "exchange_trace.h"
#include "expectations.h"
#include "load_stop.h"
#include "reply_decoder.h"
#include "suite.h"

namespace vaultcheck {

enum class StepVerdict { Passed, Failed, NotRun };

enum class StepFailure {
    None,
    Outcome,         // no complete reply: exchange.outcome says why
    Expectation,     // miss says which
    Capture,         // variable: the capture that did not match
    MissingVariable, // variable: the one no earlier step captured; not sent
    Unreachable,     // an earlier step could not reach the target; not sent
    Fields,          // refusal: why the fields do not fit the command; not sent
};

struct StepResult {
    std::string name; // a repeated step's name with its count: "name [2]"
    std::size_t step = 0; // the suite's step it is a run of, from 0
    StepVerdict verdict = StepVerdict::NotRun;
    StepFailure failure = StepFailure::None;
    std::string request;    // as sent, variables filled in
    std::string command;    // a request built from fields: its command,
    std::vector<std::pair<std::string, std::string>> fields; // and its fields as given, filled in
    std::string refusal;
    std::string headerText; // as sent
    bool sent = false;
    ExchangeResult exchange;
    std::chrono::microseconds latency{0};
    std::optional<ExpectationMiss> miss;
    std::optional<DecodedReply> decoded;
    std::string variable;
    // The exchange's trace, when the run was asked to trace (sent runs only).
    std::optional<ExchangeTrace> trace;
};

// What a run did with one step of the suite, all its repeats together:
// what the reports keep of it, so that a run's memory does not grow with
// repeat (each run's own result goes to the caller as it comes).
struct StepTally {
    std::string name;          // the step's own name
    bool counted = false;      // a repeat key: its runs are named "name [i]"
    std::uint32_t planned = 1; // its repeat
    std::uint32_t runs = 0;    // runs judged; fewer than planned when stopped
    std::uint32_t passed = 0;
    std::chrono::microseconds latency{0}; // all its runs together
    // The first run that did not pass, whole, for the reports.
    std::optional<StepResult> firstFailure;

    std::uint32_t failed() const { return runs - passed; }
};

struct SuiteRun {
    std::vector<StepTally> steps; // one for each step of the suite, in order
    // Set when the target could not be reached at all: the outcome of the
    // first exchange, none of whose later steps were sent.
    std::optional<Outcome> unreachable;
    // A stop came before every run was made: the runs after it were not.
    bool interrupted = false;
    // Fail fast: a run failed, and the runs after it were not made.
    bool stoppedAtFailure = false;

    std::size_t passed() const; // runs
    std::size_t failed() const;  // runs failed and not run
    std::size_t skipped() const; // runs a stop or fail fast left unmade
};

// How a step's request reaches its target: RunTestExchange, unless the
// replies come from elsewhere (a recording).
using StepExchange = std::function<ExchangeResult(const ExchangeInputs&, ExchangeTrace*)>;

// One target's side of a run, a step run at a time: its captures, its
// numbered headers and whether it was ever reached carry from one step to
// the next, so two targets can be run side by side in turn.
class StepRunner {
public:
    // As RunSuite's; exchange: how a request goes out (empty: RunTestExchange).
    StepRunner(const ExchangeInputs& base, const CommandTable* table, bool traced, StepExchange exchange = {});
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;
    ~StepRunner();

    // One run of step, the suite's step index (from 0); count: a repeated
    // step's ${i}.
    StepResult run(const SuiteStep& step, std::size_t index, std::optional<std::uint32_t> count);
    // Set once the target could not be reached at its first exchange.
    std::optional<Outcome> unreachable() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// base: the target as checked (address, port, type, lengths, limits, TLS),
// whose request and header text each step replaces. table: for decoded
// fields, when any step needs them. each: called after every run of a
// step with its result. stop: once requested, no more runs are made; the
// one in flight keeps its limits. failFast: no run is made after the
// first that did not pass. traced: each exchange is traced, its steps
// stamped from when the run began.
SuiteRun RunSuite(const Suite& suite, const ExchangeInputs& base, const CommandTable* table,
                  const std::function<void(const StepResult&)>& each = {}, const LoadStop* stop = nullptr,
                  bool failFast = false, bool traced = false);

// text with each ${name} replaced by its value; nothing when a name has none.
std::optional<std::string> FillVariables(const std::string& text,
                                         const std::function<const std::string*(const std::string&)>& valueOf,
                                         std::string* missing);

// The request's bytes without framing (RACAL: its text; TRX48 and CPCC: the
// bytes its hex digits give) and the reply's (RACAL: the message after the
// length prefix, header kept, trailer cut off; CPCC: after the prefix;
// TRX48: as read).
std::string RequestBody(CommandType type, const std::string& request);
std::string ReplyBody(CommandType type, const std::string& raw, std::int32_t trailerLength);

// The reply's bytes that its text shows, as an expected reply_hex counts
// them: ReplyBody with a RACAL header cut off too.
std::string ReplyBytesOf(CommandType type, const std::string& raw, std::int32_t headerLength,
                         std::int32_t trailerLength);

} // namespace vaultcheck

#endif
