/*
 * Turns what a suite run found into the sentences a user reads, in the process's language. A code
 * from the loader or the runner picks a two-language text from suite_run, and SayFilled puts the
 * values into its numbered places. Some functions build on others: the reason a step was not run
 * wraps that step's failure message, and the summary and tally lines borrow the word for why the
 * run stopped. Nothing is kept between calls, so they can be made in any order.
 */
#include "run/suite_messages.h"

#include "cause_messages.h"
#include "exchange/expectation_messages.h"
#include "field_rules.h"
#include "language.h"
#include "result_messages.h"
#include "run/suite_run_texts.h"
#include "options/cli_help_texts.h"
#include "suite_size.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;

// SuiteErrorMessage fills whichever text comes back with the same two values, the error's detail
// as %1 and its limit as %2, so a new text must keep to that numbering. The switch has no default,
// which lets a compiler that warns about unhandled enumerators point out a problem without a text.
Bilingual problemText(SuiteProblem problem)
{
    switch (problem) {
    case SuiteProblem::Unreadable:
        return suite_run::kUnreadable;
    case SuiteProblem::TooLarge:
        return suite_run::kTooLarge;
    case SuiteProblem::Syntax:
        return suite_run::kSyntax;
    case SuiteProblem::NotAMap:
        return suite_run::kNotAMap;
    case SuiteProblem::UnknownKey:
        return suite_run::kUnknownKey;
    case SuiteProblem::WrongType:
        return suite_run::kWrongType;
    case SuiteProblem::MissingKey:
        return suite_run::kMissingKey;
    case SuiteProblem::BadValue:
        return suite_run::kBadValue;
    case SuiteProblem::BadPattern:
        return suite_run::kBadPattern;
    case SuiteProblem::UnknownVariable:
        return suite_run::kUnknownVariable;
    case SuiteProblem::NoSteps:
        return suite_run::kNoSteps;
    case SuiteProblem::KeyNotText:
        return suite_run::kKeyNotText;
    case SuiteProblem::DuplicateKey:
        return suite_run::kDuplicateKey;
    case SuiteProblem::ExpandsTooFar:
        return suite_run::kExpandsTooFar;
    case SuiteProblem::TooManySteps:
        return suite_run::kTooManySteps;
    case SuiteProblem::EitherKey:
        return suite_run::kEitherKey;
    case SuiteProblem::NotHex:
        return suite_run::kNotHex;
    case SuiteProblem::TooLong:
        return suite_run::kTooLong;
    case SuiteProblem::UnknownField:
        return suite_run::kUnknownField;
    }
    return {"", ""};
}

} // namespace

std::string SuiteErrorMessage(const std::string& file, const SuiteError& error)
{
    std::string where = file;
    if (error.line > 0) {
        where += ":" + std::to_string(error.line);
        if (error.column > 0) {
            where += ":" + std::to_string(error.column);
        }
    }
    return where + ": " + SayFilled(problemText(error.problem), {error.detail, error.limit});
}

std::string StepFailureMessage(const StepResult& step, const CommandTable* table)
{
    switch (step.failure) {
    case StepFailure::None:
        return {};
    case StepFailure::Outcome: {
        // The exchange's own message wins when it has one. Otherwise a refused exchange gives its
        // refusal text, and other outcomes fall back to the general help text for that outcome.
        const std::string message = ExchangeMessage(step.exchange, ProcessLanguage());
        if (!message.empty()) {
            return message;
        }
        return step.exchange.outcome == Outcome::Refused ? step.exchange.refusal
                                                          : std::string(Say(help::OutcomeHelp(step.exchange.outcome)));
    }
    case StepFailure::Expectation:
        // The miss is optional, so it is tested before it is read; without one the message is
        // empty.
        return step.miss ? DescribeMiss(*step.miss, table) : std::string();
    case StepFailure::Capture:
        return SayFilled(suite_run::kCaptureUnmatched, {step.variable});
    case StepFailure::MissingVariable:
        return SayFilled(suite_run::kVariableWithoutValue,
                    {step.variable});
    case StepFailure::Unreachable:
        return SayFilled(suite_run::kUnreachable);
    case StepFailure::Fields:
        return SayFilled(suite_run::kFieldsDoNotFit,
                    {step.refusal});
    }
    return {};
}

std::string VerdictWord(StepVerdict verdict)
{
    switch (verdict) {
    case StepVerdict::Passed:
        return SayFilled(suite_run::kPassed);
    case StepVerdict::Failed:
        return SayFilled(suite_run::kFailed);
    case StepVerdict::NotRun:
        return SayFilled(suite_run::kNotRun);
    }
    return {};
}

std::string SummaryLine(const SuiteRun& run)
{
    std::string line = SayFilled(suite_run::kSummary,
                            {std::to_string(run.passed()), std::to_string(run.failed())});
    // The skipped part hangs on there being a stop reason, not on the count. With 3 passed, 1
    // failed and 2 skipped after --fail-fast, the line is "3 passed, 1 failed, 2 skipped
    // (--fail-fast)".
    if (const std::string why = StopWord(run); !why.empty()) {
        line += SayFilled(suite_run::kSkipped, {std::to_string(run.skipped()), why});
    }
    return line;
}

std::string StopWord(const SuiteRun& run)
{
    // Tested first, so a run that was both interrupted and stopped at a failure is called
    // interrupted.
    if (run.interrupted) {
        return SayFilled(suite_run::kInterrupted);
    }
    return run.stoppedAtFailure ? std::string("--fail-fast") : std::string();
}

std::string NotRunReason(const SuiteRun& run, const StepTally& step, const CommandTable* table)
{
    // With no runs made, the step has no failure to quote and the reason must come from the run
    // itself: the interruption if there was one, else --fail-fast.
    if (step.runs == 0) {
        return run.interrupted ? StopWord(run)
                               : SayFilled(suite_run::kNotRunFailFast);
    }
    // Every run of it left unsent for a reason of the run's: a capture an
    // earlier step did not make, a target never reached.
    const bool noneSent = step.passed == 0 && step.firstFailure && step.firstFailure->verdict == StepVerdict::NotRun;
    if (!noneSent) {
        return {};
    }
    // noneSent has already established that firstFailure is set. If that failure is Unreachable,
    // the result is "not run: the target could not be reached".
    return SayFilled(suite_run::kNotRunBecause, {StepFailureMessage(*step.firstFailure, table)});
}

std::string RunsLine(const SuiteRun& run, const StepTally& step)
{
    std::string line = SayFilled(suite_run::kRuns,
                            {std::to_string(step.runs), std::to_string(step.passed), std::to_string(step.failed())});
    // Added only when fewer runs were made than planned. With 10 planned and 4 made, 3 of them
    // passed, --fail-fast gives "4 runs: 3 passed, 1 failed (--fail-fast after 4 of 10)".
    if (step.runs < step.planned) {
        line += SayFilled(suite_run::kRunsCut,
                     {StopWord(run), std::to_string(step.planned), std::to_string(step.runs)});
    }
    return line;
}

std::string RunsFailedLine(std::size_t failed, std::size_t runs)
{
    return SayFilled(suite_run::kRunsFailed,
                {std::to_string(failed), std::to_string(runs)});
}

std::string NoAddressMessage()
{
    return SayFilled(suite_run::kNoAddress);
}

std::string PassFileWithoutKeyMessage()
{
    return SayFilled(suite_run::kPassFileWithoutKey);
}

std::string RecordingTooLargeMessage(const std::string& file)
{
    // The division drops any remainder, so the size shown is exact only while kMaxSuiteBytes is a
    // whole number of MiB.
    return SayFilled(suite_run::kRecordingTooLarge,
                {file, std::to_string(kMaxSuiteBytes / (1024 * 1024))});
}

std::string RecordingEmptyMessage(const std::string& file)
{
    return SayFilled(suite_run::kRecordingEmpty, {file});
}

std::string RecordingUnreadableMessage(const std::string& file, const std::string& why)
{
    return SayFilled(suite_run::kRecordingUnreadable,
                {file, why});
}

std::string RecordedHeaderMessage(const std::string& file, std::int32_t recorded, std::int32_t given)
{
    return SayFilled(suite_run::kRecordedHeader,
                {file, std::to_string(recorded), std::to_string(given)});
}

std::string VolatileUnknownMessage(const std::string& name)
{
    return SayFilled(suite_run::kVolatileUnknown, {name});
}

std::string RecordingRequestChangedMessage(const std::string& step)
{
    return SayFilled(suite_run::kRecordingRequestChanged,
                {step});
}

std::string NoYamlMessage(const std::string& file)
{
    return SayFilled(suite_run::kNoYaml,
                {file});
}

} // namespace vaultcheck::cli
