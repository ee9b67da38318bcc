// Runs a suite's steps in order against one target and says, for each,
// whether its reply met what the step expects; typed results only, the
// command line renders them.
#ifndef VAULTCHECK_SUITE_RUNNER_H
#define VAULTCHECK_SUITE_RUNNER_H

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_table.h"
#include "exchange.h"
#include "expectations.h"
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
};

struct SuiteRun {
    std::vector<StepResult> steps;
    // Set when the target could not be reached at all: the outcome of the
    // first exchange, none of whose later steps were sent.
    std::optional<Outcome> unreachable;

    std::size_t passed() const;
    std::size_t failed() const; // failed and not run
};

// base: the target as checked (address, port, type, lengths, limits, TLS),
// whose request and header text each step replaces. table: for decoded
// fields, when any step needs them. each: called after every step.
SuiteRun RunSuite(const Suite& suite, const ExchangeInputs& base, const CommandTable* table,
                  const std::function<void(const StepResult&)>& each = {});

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

} // namespace vaultcheck

#endif
