// Poller (socket.h) over a PollList (poll_list.h): for the systems whose
// wait is a poll over an array of sockets. Included once, by the socket
// file of such a system, after it names its poll as PlatformPoll.
#ifndef CRYPTOLINK_NET_POLLER_OVER_POLL_LIST_H
#define CRYPTOLINK_NET_POLLER_OVER_POLL_LIST_H

#include <cstdint>

#include "net/socket.h"
#include "poll_list.h"

namespace cryptolink::net {

struct Poller::State {
    PollList<PlatformPoll> list;
};

Poller::Poller() : state_(new State) { }

Poller::~Poller()
{
    delete state_;
}

bool Poller::usable() const
{
    return true;
}

bool Poller::watch(Native handle, std::uint64_t token, unsigned interest)
{
    state_->list.watch(handle, token, interest);
    return true;
}

bool Poller::change(Native handle, std::uint64_t token, unsigned interest)
{
    state_->list.change(handle, token, interest);
    return true;
}

void Poller::forget(Native handle)
{
    state_->list.forget(handle);
}

void Poller::forgetClosed(Native handle)
{
    forget(handle);
}

int Poller::wait(Ready* ready, int most, const Deadline& deadline)
{
    return state_->list.wait(ready, most, deadline);
}

} // namespace cryptolink::net

#endif
