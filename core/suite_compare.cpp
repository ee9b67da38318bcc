/*
 * Runs a suite's steps in lockstep against two sides and compares each pair of replies.
 * RunComparison sends a step through one StepRunner per side, hands both results to ComparePair
 * and tallies them into the step's entry and the run's totals. Side A may be played by
 * RecordedSide, which rebuilds a raw reply from the step that the shared pointer current names, so
 * the loop must set that pointer before side A runs. A stop request or an unreachable side ends
 * the whole run.
 */
#include "suite_compare.h"

#include <algorithm>

#include "field_check.h"
#include "framing.h"
#include "hex_digits.h"
#include "suite_volatile.h"

namespace vaultcheck {

namespace {

using std::chrono::microseconds;

// The reply layout a RACAL request's command has; none for another type.
const std::vector<ReplyField>* replyLayout(const CommandTable* table, CommandType type, const std::string& request)
{
    return table == nullptr || type != CommandType::Racal || request.size() < 2 ? nullptr : ReplyLayoutOf(*table, request);
}

void keepTolerated(ComparedStep& step, const ReplyComparison& comparison)
{
    // Names are matched by SameFieldName, so of two spellings of one field the first seen stays.
    for (const std::string& name : comparison.tolerated) {
        if (std::none_of(step.tolerated.begin(), step.tolerated.end(),
                         [&](const std::string& kept) { return SameFieldName(kept, name); })) {
            step.tolerated.push_back(name);
        }
    }
}

// An exchange answered by a recording: the reply the current step recorded.
class RecordedSide {
public:
    // Holds a reference to the caller's pointer, not a copy, so moving the pointer to the next
    // step is enough to change what is answered. The pointer must outlive this object.
    explicit RecordedSide(const SuiteStep*& current) : current_(current) { }

    ExchangeResult operator()(const ExchangeInputs& inputs, ExchangeTrace*) const
    {
        ExchangeResult result;
        const std::optional<std::string> raw = RecordedRaw(*current_, inputs.type, inputs.trailerLength);
        // A missing or undecodable recording counts as a failed exchange, which ComparePair treats
        // as no reply.
        if (!raw) {
            result.outcome = Outcome::ExchangeFailed;
            return result;
        }
        result.raw = *raw;
        result.replyBytes = static_cast<std::int32_t>(raw->size());
        const ReplyText text = BuildReplyText(inputs.type, reinterpret_cast<const unsigned char*>(raw->data()),
                                              result.replyBytes, inputs.headerLength, inputs.trailerLength);
        result.replyText = text.text;
        result.hiddenBytes = text.hidden;
        return result;
    }

private:
    const SuiteStep*& current_;
};

// Latency is recorded only for runs that were sent on a timed side, while the verdict is counted
// regardless. Only the first result that did not pass is kept.
void tallySide(const StepResult& result, bool timed, std::uint32_t& passed, LatencyHistogram& step,
               LatencyHistogram& all, std::optional<StepResult>& failure)
{
    if (result.sent && timed) {
        step.record(static_cast<double>(result.latency.count()));
        all.record(static_cast<double>(result.latency.count()));
    }
    if (result.verdict == StepVerdict::Passed) {
        ++passed;
    } else if (!failure) {
        failure = result;
    }
}

} // namespace

// Counts steps, not pairs: a step with five differing pairs adds one.
std::size_t CompareRun::differing() const
{
    return static_cast<std::size_t>(
        std::count_if(steps.begin(), steps.end(), [](const ComparedStep& step) { return step.differing > 0; }));
}

std::optional<std::string> RecordedRaw(const SuiteStep& step, CommandType type, std::int32_t trailerLength)
{
    if (step.recordedReplyHex.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> body = BytesOfHexDigits(step.recordedReplyHex);
    if (!body) {
        return std::nullopt;
    }
    // This type's reply has no prefix or trailer to put back.
    if (type == CommandType::Trx48) {
        return body;
    }
    // The recording left the trailer off (RACAL) and the prefix (both).
    std::string raw(framing::kPrefixBytes, '\0');
    if (type == CommandType::Racal) {
        // Spaces stand in for the trailer, whose content was not recorded. A negative length must
        // be clamped first, or the cast would turn it into a huge size.
        body->append(static_cast<std::size_t>(std::max(trailerLength, 0)), ' ');
    }
    // Written after the trailer is appended because the prefix counts it: 10 recorded bytes and a
    // trailer of 4 give a prefix of 14.
    framing::WritePrefix(reinterpret_cast<unsigned char*>(raw.data()), body->size());
    return raw + *body;
}

ReplyComparison ComparePair(const StepResult& a, const StepResult& b, const CompareSetup& setup, const SuiteStep& step)
{
    const bool replyA = a.sent && a.exchange.outcome == Outcome::Reply;
    const bool replyB = b.sent && b.exchange.outcome == Outcome::Reply;
    if (!replyA || !replyB) {
        ReplyComparison out;
        // With no reply on either side, the pair is the same only if both were sent or both were
        // not, with equal failure and outcome. A reply on just one side is a difference.
        out.same = !replyA && !replyB && a.sent == b.sent && a.failure == b.failure &&
            a.exchange.outcome == b.exchange.outcome;
        return out;
    }
    // Each side is cut by its own type and lengths, so targets with different header lengths can
    // still be compared.
    const std::string bytesA = ReplyBytesOf(setup.a.type, a.exchange.raw, setup.a.headerLength, setup.a.trailerLength);
    const std::string bytesB = ReplyBytesOf(setup.b.type, b.exchange.raw, setup.b.headerLength, setup.b.trailerLength);
    // One layout serves both replies, chosen by side A's type and request.
    return CompareReplies({bytesA, a.decoded ? &*a.decoded : nullptr}, {bytesB, b.decoded ? &*b.decoded : nullptr},
                          replyLayout(setup.table, setup.a.type, a.request), step.volatileFields);
}

CompareRun RunComparison(const Suite& suite, const CompareSetup& setup,
                         const std::function<void(const ComparedStep&)>& each, const LoadStop* stop)
{
    CompareRun run;
    const SuiteStep* current = nullptr;
    StepRunner sideA(setup.a, setup.table, false, setup.recordedA ? StepExchange(RecordedSide(current)) : StepExchange());
    StepRunner sideB(setup.b, setup.table, false);
    const std::uint32_t repeat = std::max<std::uint32_t>(setup.repeat, 1);
    // All entries are made before anything is sent, so a run that ends early still lists the steps
    // it did not reach, with zero runs.
    for (const SuiteStep& step : suite.steps) {
        ComparedStep& tally = run.steps.emplace_back();
        tally.name = step.name;
        // A step repeated 3 times under a comparison repeat of 2 plans 6 pairs.
        tally.planned = step.repeat * repeat;
    }
    for (std::size_t s = 0; s < suite.steps.size() && !run.interrupted && !run.unreachable; ++s) {
        const SuiteStep& step = suite.steps[s];
        current = &step;
        ComparedStep& tally = run.steps[s];
        for (std::uint32_t i = 0; i < tally.planned && !run.interrupted && !run.unreachable; ++i) {
            // Checked between pairs, so a stop does not split one.
            if (stop != nullptr && stop->requested()) {
                run.interrupted = true;
                break;
            }
            // Pairs of the same step run share a counter: with a repeat of 2, i from 0 to 5 gives
            // 0, 0, 1, 1, 2, 2.
            const std::optional<std::uint32_t> count = step.counted ? std::optional<std::uint32_t>(i / repeat) : std::nullopt;
            // Braces evaluate their items left to right, which guarantees that A runs before B.
            StepPair pair{sideA.run(step, s, count), sideB.run(step, s, count), {}};
            // If both sides are unreachable, A is the one reported. The pair is left out of runs
            // and of the tallies.
            if (sideA.unreachable() || sideB.unreachable()) {
                run.unreachableSide = sideA.unreachable() ? Side::A : Side::B;
                run.unreachable = sideA.unreachable() ? sideA.unreachable() : sideB.unreachable();
                // The exchange that found it, for the message.
                (sideA.unreachable() ? tally.failureA : tally.failureB) = sideA.unreachable() ? pair.a : pair.b;
                break;
            }
            ++tally.runs;
            pair.comparison = ComparePair(pair.a, pair.b, setup, step);
            keepTolerated(tally, pair.comparison);
            tallySide(pair.a, !setup.recordedA, tally.passedA, tally.latencyA, run.latencyA, tally.failureA);
            tallySide(pair.b, true, tally.passedB, tally.latencyB, run.latencyB, tally.failureB);
            if (!pair.comparison.same) {
                ++tally.differing;
                if (!tally.firstDifference) {
                    // The pair is moved from here, so this must stay after the tallies that read
                    // it.
                    tally.firstDifference = std::move(pair);
                }
            }
        }
        // A step stopped before its first pair is still reported, but one whose first pair found a
        // side unreachable is not.
        if (each && (tally.runs > 0 || run.interrupted)) {
            each(tally);
        }
    }
    return run;
}

} // namespace vaultcheck
