// POSIX poll(2) as a PollList's system (poll_list.h): the Poller of a
// POSIX system without epoll.
#ifndef CRYPTOLINK_NET_POSIX_POLL_H
#define CRYPTOLINK_NET_POSIX_POLL_H

#include <cstddef>
#include <poll.h>

#include "net/socket.h"

namespace cryptolink::net {

struct PosixPoll {
    using Entry = pollfd;
    static constexpr short kRead = POLLIN;
    static constexpr short kWrite = POLLOUT;
    static constexpr short kReadable = POLLIN | POLLERR | POLLHUP;
    static constexpr short kWritable = POLLOUT | POLLERR | POLLHUP;

    static int socketOf(Native handle) { return static_cast<int>(handle); }
    static int poll(Entry* entries, std::size_t count, int milliseconds)
    {
        return ::poll(entries, static_cast<nfds_t>(count), milliseconds);
    }
};

} // namespace cryptolink::net

#endif
