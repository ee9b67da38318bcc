#include "suite_runner.h"

#include <algorithm>
#include <map>
#include <regex>

#include "framing.h"
#include "header_sequence.h"
#include "hex_text.h"
#include "request_builder.h"
#include "suite_volatile.h"

namespace vaultcheck {

std::size_t SuiteRun::passed() const
{
    std::size_t count = 0;
    for (const StepTally& step : steps) {
        count += step.passed;
    }
    return count;
}

std::size_t SuiteRun::failed() const
{
    std::size_t count = 0;
    for (const StepTally& step : steps) {
        count += step.failed();
    }
    return count;
}

std::size_t SuiteRun::skipped() const
{
    std::size_t count = 0;
    for (const StepTally& step : steps) {
        count += step.planned - step.runs;
    }
    return count;
}

// Makes a single pass over text: inserted values are not searched for further variables. With x
// set to 7, "A${x}B" finds the marker at 1 and the brace at 4, appends "A7", and goes on from 5 to
// give "A7B".
std::optional<std::string> FillVariables(const std::string& text,
                                         const std::function<const std::string*(const std::string&)>& valueOf,
                                         std::string* missing)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("${"); at != std::string::npos; at = text.find("${", from)) {
        const std::size_t end = text.find('}', at + 2);
        // A "${" with no closing brace is ordinary text and is kept as it stands by the final
        // append.
        if (end == std::string::npos) {
            break;
        }
        const std::string name = text.substr(at + 2, end - at - 2);
        const std::string* value = valueOf(name);
        if (value == nullptr) {
            if (missing != nullptr) {
                *missing = name;
            }
            return std::nullopt;
        }
        out += text.substr(from, at - from) + *value;
        from = end + 1;
    }
    return out + text.substr(from);
}

std::string RequestBody(CommandType type, const std::string& request)
{
    if (type == CommandType::Racal) {
        return request;
    }
    RequestFrame frame;
    // A true result here means no frame was built, and the caller gets an empty body rather than
    // an error.
    if (BuildRequestFrame(type, request, 0, 0, frame)) {
        return {};
    }
    // A CPCC frame starts with its prefix, which is skipped here; a TRX48 frame is taken from its
    // first byte.
    const std::size_t offset = type == CommandType::Cpcc ? framing::kPrefixBytes : 0;
    return std::string(reinterpret_cast<const char*>(frame.bytes.data()) + offset,
                       static_cast<std::size_t>(frame.length) - offset);
}

std::string ReplyBody(CommandType type, const std::string& raw, std::int32_t trailerLength)
{
    switch (type) {
    case CommandType::Racal:
        return std::string(RacalMessageOf(raw, trailerLength));
    case CommandType::Cpcc:
        // A CPCC reply shorter than its prefix has no body; without this test substr would throw
        // on a start past the end.
        return raw.size() >= framing::kPrefixBytes ? raw.substr(framing::kPrefixBytes) : std::string();
    case CommandType::Trx48:
        break;
    }
    return raw;
}

std::string ReplyBytesOf(CommandType type, const std::string& raw, std::int32_t headerLength,
                         std::int32_t trailerLength)
{
    std::string body = ReplyBody(type, raw, trailerLength);
    if (type == CommandType::Racal) {
        body.erase(0, std::min(body.size(), static_cast<std::size_t>(headerLength)));
    }
    return body;
}

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

class StepRunner::Impl {
public:
    Impl(const ExchangeInputs& base, const CommandTable* table, bool traced, StepExchange exchange)
        : base_(base), table_(table), traced_(traced), exchange_(std::move(exchange))
    {
    }

    StepResult run(const SuiteStep& step, std::size_t index, std::optional<std::uint32_t> count)
    {
        StepResult result;
        result.step = index;
        result.name = count ? step.name + " [" + std::to_string(*count) + "]" : step.name;
        if (unreachable_) {
            result.failure = StepFailure::Unreachable;
            return result;
        }
        const std::string counter = count ? std::to_string(*count) : std::string();
        const auto valueOf = [&](const std::string& name) -> const std::string* {
            if (name == "i" && step.counted) {
                return &counter;
            }
            const auto found = variables_.find(name);
            return found != variables_.end() ? &found->second : nullptr;
        };
        // Bytes given as hex are sent as they are: they hold no variables.
        std::optional<std::string> request = !step.command.empty() ? built(step, valueOf, result)
                                             : step.requestBytes  ? bytesRequest(step.request)
                                                                  : FillVariables(step.request, valueOf, &result.variable);
        if (result.failure == StepFailure::Fields) {
            return result;
        }
        std::optional<std::string> header =
            step.headerText ? FillVariables(*step.headerText, valueOf, &result.variable) : base_.headerText;
        if (!request || !header) {
            result.failure = StepFailure::MissingVariable;
            return result;
        }
        result.request = *request;
        result.headerText = *header;
        ExchangeInputs inputs = base_;
        inputs.request = *request;
        inputs.headerText = *header;
        // Numbered headers count the exchanges of the run; a step's own
        // header text stands in their place.
        if (step.headerText) {
            inputs.headerSequence = false;
        } else if (inputs.headerSequence) {
            inputs.headerNumber = ++numbered_;
            result.headerText = SequenceHeader(inputs.headerNumber, static_cast<std::size_t>(inputs.headerLength));
        }
        const Clock::time_point start = Clock::now();
        if (traced_) {
            result.trace.emplace(began_);
        }
        ExchangeTrace* trace = result.trace ? &*result.trace : nullptr;
        result.exchange = exchange_ ? exchange_(inputs, trace) : RunTestExchange(inputs, trace);
        result.latency = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        result.sent = result.exchange.outcome != Outcome::Refused;
        judge(step, inputs, result);
        return result;
    }

    std::optional<Outcome> unreachable() const { return unreachable_; }

private:
    // The request a step's fields build, their variables filled in; nothing
    // when a variable has no value, or (failure Fields) when they do not fit.
    std::optional<std::string> built(const SuiteStep& step,
                                     const std::function<const std::string*(const std::string&)>& valueOf,
                                     StepResult& result) const
    {
        result.command = step.command;
        for (const auto& [name, value] : step.fields) {
            std::optional<std::string> filled = FillVariables(value, valueOf, &result.variable);
            if (!filled) {
                return std::nullopt;
            }
            result.fields.emplace_back(name, std::move(*filled));
        }
        auto request = table_ != nullptr ? BuildRequest(*table_, step.command, result.fields)
                                         : std::variant<BuiltRequest, FieldRefusal>(
                                               FieldRefusal{step.command, FieldProblem::UnknownCommand, {}, {}, {}});
        if (const auto* refusal = std::get_if<FieldRefusal>(&request)) {
            result.failure = StepFailure::Fields;
            result.refusal = DescribeRefusal(*refusal);
            return std::nullopt;
        }
        return std::get<BuiltRequest>(std::move(request)).text;
    }

    // A request given as bytes, as the type's requests are written: RACAL
    // the bytes themselves, the hex types their digits.
    std::string bytesRequest(const std::string& bytes) const
    {
        return base_.type == CommandType::Racal ? bytes : HexText(bytes);
    }

    void judge(const SuiteStep& step, const ExchangeInputs& inputs, StepResult& result)
    {
        const Outcome outcome = result.exchange.outcome;
        if (outcome == Outcome::ConnectFailed || outcome == Outcome::NoLocalSocket) {
            if (!reached_) {
                unreachable_ = outcome;
            }
        } else if (result.sent) {
            reached_ = true;
        }
        result.verdict = StepVerdict::Failed;
        if (outcome != Outcome::Reply) {
            result.failure = StepFailure::Outcome;
            return;
        }
        const bool racal = inputs.type == CommandType::Racal;
        if (table_ != nullptr && racal) {
            result.decoded = DecodeRacalReply(*table_, inputs.request,
                                              RacalMessageOf(result.exchange.raw, inputs.trailerLength),
                                              inputs.headerLength);
        }
        const DecodedReply* decoded = result.decoded ? &*result.decoded : nullptr;
        const std::string body = step.expect.replyBytes
            ? ReplyBytesOf(inputs.type, result.exchange.raw, inputs.headerLength, inputs.trailerLength)
            : std::string();
        const VolatileFields volatileFields{&step.volatileFields,
                                            decoded != nullptr ? ReplyLayoutOf(*table_, inputs.request) : nullptr};
        result.miss = CheckReply(step.expect, inputs.type, result.exchange.replyText, decoded, result.latency, body,
                                 volatileFields);
        if (result.miss) {
            result.failure = StepFailure::Expectation;
            return;
        }
        for (const Capture& capture : step.captures) {
            std::optional<std::string> value;
            if (capture.field) {
                value = decoded != nullptr ? DecodedField(*decoded, *capture.field) : std::nullopt;
            } else if (capture.pattern) {
                std::smatch match;
                const std::string& text = result.exchange.replyText;
                if (std::regex_search(text, match, capture.pattern->compiled)) {
                    value = match.size() > 1 ? match[1].str() : match[0].str();
                }
            }
            if (!value) {
                result.failure = StepFailure::Capture;
                result.variable = capture.variable;
                return;
            }
            variables_[capture.variable] = *value;
        }
        result.verdict = StepVerdict::Passed;
    }

    const ExchangeInputs& base_;
    std::uint64_t numbered_ = 0;
    const CommandTable* table_;
    bool traced_;
    StepExchange exchange_;
    TraceClock::time_point began_ = TraceClock::now();
    std::map<std::string, std::string> variables_;
    bool reached_ = false;
    std::optional<Outcome> unreachable_;
};

StepRunner::StepRunner(const ExchangeInputs& base, const CommandTable* table, bool traced, StepExchange exchange)
    : impl_(std::make_unique<Impl>(base, table, traced, std::move(exchange)))
{
}

StepRunner::~StepRunner() = default;

StepResult StepRunner::run(const SuiteStep& step, std::size_t index, std::optional<std::uint32_t> count)
{
    return impl_->run(step, index, count);
}

std::optional<Outcome> StepRunner::unreachable() const
{
    return impl_->unreachable();
}

SuiteRun RunSuite(const Suite& suite, const ExchangeInputs& base, const CommandTable* table,
                  const std::function<void(const StepResult&)>& each, const LoadStop* stop, bool failFast,
                  bool traced)
{
    SuiteRun run;
    StepRunner runner(base, table, traced);
    run.steps.reserve(suite.steps.size());
    for (const SuiteStep& step : suite.steps) {
        StepTally& tally = run.steps.emplace_back();
        tally.name = step.name;
        tally.counted = step.counted;
        tally.planned = step.repeat;
    }
    for (std::size_t s = 0; s < suite.steps.size() && !run.interrupted && !run.stoppedAtFailure; ++s) {
        const SuiteStep& step = suite.steps[s];
        StepTally& tally = run.steps[s];
        for (std::uint32_t i = 0; i < step.repeat; ++i) {
            if (stop != nullptr && stop->requested()) {
                run.interrupted = true;
                break;
            }
            StepResult result = runner.run(step, s, step.counted ? std::optional<std::uint32_t>(i) : std::nullopt);
            ++tally.runs;
            tally.latency += result.latency;
            if (each) {
                each(result);
            }
            if (result.verdict == StepVerdict::Passed) {
                ++tally.passed;
                continue;
            }
            if (!tally.firstFailure) {
                tally.firstFailure = std::move(result);
            }
            if (failFast) {
                run.stoppedAtFailure = true;
                break;
            }
        }
    }
    run.unreachable = runner.unreachable();
    return run;
}

} // namespace vaultcheck
