// A one-thread TCP peer on 127.0.0.1 with a port chosen by the system, for
// tests that need the far end of a connection to behave in a given way.
#ifndef VAULTCHECK_TESTS_LOOPBACK_PEER_H
#define VAULTCHECK_TESTS_LOOPBACK_PEER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_sockets.h"

namespace testsupport {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text);

// What the peer does with each accepted connection once it has read the
// first piece of the request (or nothing, for a request of length 0).
struct PeerScript {
    enum class Action { Reply, CloseSilently, Reset, Hang };
    Action action = Action::Reply;
    Bytes reply;
    // Reply only after the request has been read; a zero-length request
    // sends nothing, so the peer must not wait for it.
    bool readFirst = true;
};

class LoopbackPeer {
public:
    explicit LoopbackPeer(PeerScript script);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return port_; }
    // Everything received on all connections so far, in order.
    Bytes received() const;
    int connections() const { return connections_.load(); }

private:
    void serve();
    void handle(Socket fd);

    PeerScript script_;
    Socket listener_ = kNoSocket;
    // Looked at every few milliseconds by the peer's thread.
    std::atomic<bool> stopping_{false};
    std::uint16_t port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    Bytes received_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nobody listens (bound, then released).
std::uint16_t unusedPort();

// A listening socket on 127.0.0.1 at a port the system chose, set in port.
Socket listenOnLoopback(std::uint16_t& port);

} // namespace testsupport

#endif
