// The connections that count against the server's limit, for admission,
// eviction, the idle sweep and stopping. One chosen for eviction or closed
// by the sweep leaves at once, before its close has run, so the limit holds
// at every instant however fast connections arrive.
#ifndef HSMSIM_CONNECTION_REGISTRY_H
#define HSMSIM_CONNECTION_REGISTRY_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hsmsim {

class Session;

using Clock = std::chrono::steady_clock;

// Why the server ends a connection.
enum class CloseReason : std::uint8_t { Evicted, IdledOut, RepliesNotRead, Stopped };

class ConnectionRegistry {
public:
    explicit ConnectionRegistry(std::size_t limit) : limit_(limit) { }

    struct Entered {
        std::shared_ptr<Session> session; // none: not entered
        std::shared_ptr<Session> evicted; // made room for it; the caller closes it
        bool stopping = false;            // not entered because the server is stopping
    };
    // Enters the session make makes with a new id, at the limit in place of
    // the connection idle the longest; with every connection in the middle
    // of a reply, or while stopping, makes none.
    Entered enter(const std::function<std::shared_ptr<Session>(std::uint64_t id)>& make);
    void forget(std::uint64_t id);
    // Takes out the connections the sweep closes, each with why.
    std::vector<std::pair<std::shared_ptr<Session>, CloseReason>> takeOverdue(Clock::time_point stale);
    // From now on nothing is entered; the connections still open, which the
    // caller closes.
    std::vector<std::shared_ptr<Session>> stop();
    bool stopping() const;
    void clear();
    std::size_t size() const;

private:
    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    std::uint64_t nextId_ = 1;
    bool stopping_ = false;
};

} // namespace hsmsim

#endif
