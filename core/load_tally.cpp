#include "load_tally.h"

#include <algorithm>

#include "expectations.h"
#include "failure_cause.h"
#include "header_sequence.h"

namespace vaultcheck::load {

std::string Schedule::nextHeader(std::size_t width)
{
    return SequenceHeader(numbered.fetch_add(1, std::memory_order_relaxed) + 1, width);
}

Ending Schedule::take(Clock::time_point slot, Clock::time_point now, bool& counts)
{
    if (stop->requested()) {
        return Ending::Stopped;
    }
    if (stopAt && slot >= *stopAt) {
        clockEnded = true;
        return Ending::Scheduled;
    }
    if (stopAt && now >= *stopAt) {
        clockEnded = true;
        return Ending::Late;
    }
    counts = slot >= countFrom;
    if (counts && repeat > 0 && counted.fetch_add(1, std::memory_order_relaxed) >= repeat) {
        return Ending::Repeated;
    }
    return Ending::Go;
}

Deadline Schedule::drainDeadline() const
{
    if (replyLimit.count() <= 0) {
        return {};
    }
    Deadline deadline;
    if (stopAt) {
        deadline = Deadline::at(*stopAt + replyLimit);
    }
    // The flag first: the time behind it takes a lock.
    if (stop->requested()) {
        if (const auto stoppedAt = stop->at()) {
            deadline = Deadline::earlier(deadline, Deadline::at(*stoppedAt + replyLimit));
        }
    }
    return deadline;
}

void Tally::merge(const Tally& other)
{
    counts.merge(other.counts);
    last = std::max(last, other.last);
    lastSlot = std::max(lastSlot, other.lastSlot);
    lastSent = std::max(lastSent, other.lastSent);
}

void LatencyBySecond::add(std::size_t second, const LatencyHistogram& part)
{
    std::lock_guard lock(mutex_);
    if (seconds_.size() <= second) {
        seconds_.resize(second + 1);
    }
    seconds_[second].merge(part);
}

std::vector<SecondLatency> LatencyBySecond::figures() const
{
    std::lock_guard lock(mutex_);
    std::vector<SecondLatency> out(seconds_.size());
    for (std::size_t s = 0; s < seconds_.size(); ++s) {
        const LatencyHistogram& second = seconds_[s];
        if (second.count() > 0) {
            out[s] = {second.count(), second.percentile(0.50), second.percentile(0.99), second.max()};
        }
    }
    return out;
}

void Recorder::record(Clock::time_point slot, bool counts, Outcome outcome, std::string_view cause,
                      Clock::time_point done, const std::string& errorCode, const std::string& replyText)
{
    if (!counts) {
        return;
    }
    const auto index = static_cast<std::size_t>(outcome);
    LoadCounts& counted = tally_.counts;
    ++counted.outcomes[index];
    tally_.last = std::max(tally_.last, done);
    if (outcome != Outcome::Reply) {
        if (HasCause(outcome)) {
            ++counted.causes[index][std::string(cause.empty() ? kUnknownCause : cause)];
        }
        tally_.failures.fetch_add(1, std::memory_order_relaxed);
        countInSecond(counted.failureTimeline, done);
        countInSecond(counted.sentFailureTimeline, slot);
        return;
    }
    tally_.replies.fetch_add(1, std::memory_order_relaxed);
    const double latency = Micros(done - slot).count();
    counted.latency.record(latency);
    recordInSecond(slot, latency);
    countInSecond(counted.timeline, done);
    if (type_ == CommandType::Racal && !errorCode.empty()) {
        ++counted.errorCodes[errorCode];
    }
    if (options_.expect && CheckReply(*options_.expect, type_, replyText, nullptr, {})) {
        ++counted.unexpected;
    }
}

void Recorder::connected(bool counts, Outcome outcome)
{
    if (!counts) {
        return;
    }
    if (outcome == Outcome::ConnectFailed) {
        ++tally_.counts.connectFailures;
    } else if (outcome != Outcome::NoLocalSocket) {
        ++tally_.counts.connectionsOpened;
    }
}

void Recorder::abandon(Clock::time_point slot, bool counts, Clock::time_point now)
{
    if (counts) {
        ++tally_.counts.abandoned;
        tally_.failures.fetch_add(1, std::memory_order_relaxed);
        countInSecond(tally_.counts.failureTimeline, now);
        countInSecond(tally_.counts.sentFailureTimeline, slot);
    }
}

void Recorder::sentLate(Clock::time_point slot, Clock::time_point sent)
{
    tally_.counts.scheduleLag.record(Micros(sent - slot).count());
    tally_.lastSlot = std::max(tally_.lastSlot, slot);
    tally_.lastSent = std::max(tally_.lastSent, sent);
}

void Recorder::notSent(Clock::time_point slot, Clock::duration interval)
{
    if (interval == Clock::duration::zero()) {
        return;
    }
    const Clock::time_point first = std::max(slot, schedule_.countFrom);
    const auto slotsBefore = [&](Clock::time_point until) {
        return until <= slot ? 0 : (until - slot + interval - Clock::duration(1)) / interval;
    };
    const auto pastWarmUp = slotsBefore(first);
    const auto toEnd = slotsBefore(*schedule_.stopAt);
    if (toEnd > pastWarmUp) {
        tally_.counts.slotsNotSent += static_cast<std::uint64_t>(toEnd - pastWarmUp);
    }
}

std::size_t Recorder::secondOf(Clock::time_point when) const
{
    return static_cast<std::size_t>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::seconds>(when - schedule_.countFrom).count()));
}

void Recorder::countInSecond(std::vector<std::uint64_t>& timeline, Clock::time_point when) const
{
    const std::size_t second = secondOf(when);
    if (timeline.size() <= second) {
        timeline.resize(second + 1);
    }
    ++timeline[second];
}

void Recorder::recordInSecond(Clock::time_point slot, double latency)
{
    const std::size_t second = secondOf(slot);
    if (second != latencySecond_) {
        addSecondLatency();
        latencySecond_ = second;
    }
    secondLatency_.record(latency);
}

void Recorder::addSecondLatency()
{
    if (secondLatency_.count() > 0) {
        bySecond_.add(latencySecond_, secondLatency_);
        secondLatency_ = LatencyHistogram();
    }
}

Clock::duration IntervalOf(const LoadOptions& options)
{
    if (options.rate <= 0) {
        return Clock::duration::zero();
    }
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(1u, options.concurrency) / options.rate));
}

Clock::time_point FirstSlotOf(const LoadOptions& options, const Schedule& schedule, unsigned index)
{
    if (options.rate <= 0) {
        return schedule.start;
    }
    return schedule.start +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(index / options.rate));
}

} // namespace vaultcheck::load
