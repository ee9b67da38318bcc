#include "load_counts.h"

namespace vaultcheck {

namespace {

void addTimeline(std::vector<std::uint64_t>& sum, const std::vector<std::uint64_t>& part)
{
    if (sum.size() < part.size()) {
        sum.resize(part.size());
    }
    for (std::size_t s = 0; s < part.size(); ++s) {
        sum[s] += part[s];
    }
}

void addCounts(std::map<std::string, std::uint64_t>& sum, const std::map<std::string, std::uint64_t>& part)
{
    for (const auto& [name, count] : part) {
        sum[name] += count;
    }
}

} // namespace

void LoadCounts::merge(const LoadCounts& other)
{
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        outcomes[i] += other.outcomes[i];
        addCounts(causes[i], other.causes[i]);
    }
    latency.merge(other.latency);
    addTimeline(timeline, other.timeline);
    addTimeline(failureTimeline, other.failureTimeline);
    addTimeline(sentFailureTimeline, other.sentFailureTimeline);
    addCounts(errorCodes, other.errorCodes);
    unexpected += other.unexpected;
    connectionsOpened += other.connectionsOpened;
    connectFailures += other.connectFailures;
    strayReplies += other.strayReplies;
    abandoned += other.abandoned;
    slotsNotSent += other.slotsNotSent;
    scheduleLag.merge(other.scheduleLag);
}

} // namespace vaultcheck
