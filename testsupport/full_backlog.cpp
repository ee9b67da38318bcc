#include "full_backlog.h"

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "loopback_peer.h"

namespace testsupport {

// Linux keeps one connection in a queue of length 0; the ones after it
// fill what room the system adds.
FullBacklog::FullBacklog()
{
    listener_ = listenOnLoopback(port_);
    ::listen(listener_, 0);
    for (int i = 0; i < 3; ++i) {
        const Socket client = OpenStreamSocket();
#ifndef _WIN32
        ::fcntl(client, F_SETFL, O_NONBLOCK);
#endif
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port_);
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(client, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        clients_.push_back(client);
    }
    // The first is established (and queued) once it is writable.
    PollEntry entry{clients_.front(), POLLOUT, 0};
    PollSockets(&entry, 1, 5000);
}

FullBacklog::~FullBacklog()
{
    for (const Socket client : clients_) {
        CloseSocket(client);
    }
    CloseSocket(listener_);
}

} // namespace testsupport
