// The Poller where the system has no readiness queue of its own: a list
// of sockets handed whole to a poll call each wait (POSIX poll where there
// is no epoll, WSAPoll on Windows). The list, the tokens beside it and
// what a wait found are kept here once; a platform gives its System:
//
//   using Entry = pollfd;              // fd, events, revents, as the call takes them
//   static constexpr short kRead;      // the events asked for by Poller::Read
//   static constexpr short kWrite;     // and by Poller::Write
//   static constexpr short kReadable;  // events that make a socket readable (or closed, or failed)
//   static constexpr short kWritable;  // and writable (or failed)
//   static auto socketOf(Native);      // the handle as Entry::fd holds it
//   static int poll(Entry*, std::size_t count, int milliseconds); // the call; -1 waits without end
#ifndef CRYPTOLINK_NET_POLL_LIST_H
#define CRYPTOLINK_NET_POLL_LIST_H

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/socket.h"

namespace cryptolink::net {

// The time left for one poll in the milliseconds a poll call counts,
// rounded up so that it never ends before the deadline: -1 waits without
// end.
inline int PollMilliseconds(const Deadline& deadline)
{
    if (deadline.isNone()) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.left()).count();
    return left < INT_MAX ? static_cast<int>(left) : INT_MAX;
}

template <typename System> class PollList {
public:
    using Entry = typename System::Entry;

    void watch(Native handle, std::uint64_t token, unsigned interest)
    {
        entries_.push_back({System::socketOf(handle), eventsOf(interest), 0});
        tokens_.push_back(token);
    }

    // A socket not watched yet is watched from now on.
    void change(Native handle, std::uint64_t token, unsigned interest)
    {
        const std::size_t at = find(handle);
        if (at == entries_.size()) {
            watch(handle, token, interest);
            return;
        }
        entries_[at].events = eventsOf(interest);
        tokens_[at] = token;
    }

    void forget(Native handle)
    {
        const std::size_t at = find(handle);
        if (at == entries_.size()) {
            return;
        }
        entries_[at] = entries_.back();
        entries_.pop_back();
        tokens_[at] = tokens_.back();
        tokens_.pop_back();
    }

    // As Poller::wait: the sockets found ready, at most most of them, in
    // the order they are listed.
    int wait(Poller::Ready* ready, int most, const Deadline& deadline)
    {
        const int count = System::poll(entries_.data(), entries_.size(), PollMilliseconds(deadline));
        int given = 0;
        for (std::size_t i = 0; count > 0 && i < entries_.size() && given < most; ++i) {
            const auto events = entries_[i].revents;
            if (events != 0) {
                ready[given++] = {tokens_[i], (events & System::kReadable) != 0, (events & System::kWritable) != 0};
            }
        }
        return given;
    }

    std::size_t size() const { return entries_.size(); }

private:
    using Events = decltype(Entry::events);

    static Events eventsOf(unsigned interest)
    {
        return static_cast<Events>(((interest & Poller::Read) != 0 ? System::kRead : 0) |
                                   ((interest & Poller::Write) != 0 ? System::kWrite : 0));
    }

    // The entry of handle, or size() when it is not watched.
    std::size_t find(Native handle) const
    {
        std::size_t at = 0;
        while (at < entries_.size() && entries_[at].fd != System::socketOf(handle)) {
            ++at;
        }
        return at;
    }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> tokens_;
};

} // namespace cryptolink::net

#endif
