/*
 * Keeps the map of counted sessions, read and changed under one mutex. enter adds one or swaps it
 * for another, and forget and takeOverdue remove them. stop bars new ones but leaves the map
 * filled until forget or clear empties it. Sessions handed back are closed by the caller, after
 * the lock is released.
 */
#include "connection_registry.h"

#include <optional>

#include "session.h"

namespace hsmsim {

ConnectionRegistry::Entered
ConnectionRegistry::enter(const std::function<std::shared_ptr<Session>(std::uint64_t id)>& make)
{
    Entered out;
    std::lock_guard lock(mutex_);
    if (stopping_) {
        out.stopping = true;
        return out;
    }
    if (sessions_.size() >= limit_) {
        auto oldest = sessions_.end();
        std::optional<Clock::time_point> oldestSince;
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            const auto since = it->second->idleSince();
            // A session with no idle time is no candidate; of two with equal times, the one met
            // first stays chosen.
            if (since && (!oldestSince || *since < *oldestSince)) {
                oldest = it;
                oldestSince = since;
            }
        }
        // Every connection in the middle of a reply: the newcomer is the
        // one turned away.
        if (oldest == sessions_.end()) {
            // Also reached with a limit of 0, where the map is empty.
            return out;
        }
        out.evicted = std::move(oldest->second);
        sessions_.erase(oldest);
    }
    const std::uint64_t id = nextId_++;
    // make runs with the mutex held, so it must not call back into the registry: a std::mutex
    // cannot be locked twice by one thread.
    out.session = make(id);
    sessions_.emplace(id, out.session);
    return out;
}

void ConnectionRegistry::forget(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    sessions_.erase(id);
}

std::vector<std::pair<std::shared_ptr<Session>, CloseReason>> ConnectionRegistry::takeOverdue(Clock::time_point stale)
{
    std::vector<std::pair<std::shared_ptr<Session>, CloseReason>> overdue;
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (const auto why = it->second->overdue(stale)) {
            overdue.emplace_back(std::move(it->second), *why);
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
    return overdue;
}

std::vector<std::shared_ptr<Session>> ConnectionRegistry::stop()
{
    std::vector<std::shared_ptr<Session>> open;
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [id, session] : sessions_) {
        // Copied, not moved: size still counts these sessions.
        open.push_back(session);
    }
    return open;
}

bool ConnectionRegistry::stopping() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

void ConnectionRegistry::clear()
{
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

std::size_t ConnectionRegistry::size() const
{
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

} // namespace hsmsim
