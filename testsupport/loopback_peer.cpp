/*
 * Runs a scripted TCP server on one background thread: the constructor opens the listener and
 * starts serve(), which polls for connections and passes each accepted socket to handle(), where
 * the script decides what the client sees. Connections are served one after another, so a hanging
 * one holds back those behind it. The thread shares stopping_ and connections_ as atomics and
 * received_ under mutex_.
 */
#include "loopback_peer.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "test_sockets.h"

namespace testsupport {

Socket listenOnLoopback(std::uint16_t& port)
{
    const Socket fd = OpenStreamSocket();
    if (fd == kNoSocket) {
        throw std::runtime_error("socket");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() then writes the chosen one back into
    // addr.
    addr.sin_port = 0;
    AddressLength size = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        CloseSocket(fd);
        throw std::runtime_error("bind/listen on loopback");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

namespace {

// How often the peer's thread looks whether it is to stop.
constexpr int kStopCheckMs = 20;

void sendAll(Socket fd, const Bytes& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const auto n = ::send(fd, reinterpret_cast<const char*>(data.data()) + done,
                              static_cast<int>(data.size() - done), kNoSigpipe);
        // A failed send ends the reply quietly: handle() gets no word of it and goes on to close
        // the socket.
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

LoopbackPeer::LoopbackPeer(PeerScript script) : script_(std::move(script))
{
    // The listener and port must be set before the thread starts, since serve() polls listener_ at
    // once and port() reads port_ without a lock.
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LoopbackPeer::~LoopbackPeer()
{
    // An idle serve() notices the flag within one poll, about 20 ms. The listener is closed after
    // the join so that the thread never polls a closed descriptor.
    stopping_ = true;
    thread_.join();
    CloseSocket(listener_);
}

Bytes LoopbackPeer::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void LoopbackPeer::serve()
{
    while (!stopping_) {
        PollEntry entry{listener_, POLLIN, 0};
        if (PollSockets(&entry, 1, kStopCheckMs) <= 0 || (entry.revents & POLLIN) == 0) {
            continue;
        }
        const Socket fd = AcceptFrom(listener_);
        if (fd != kNoSocket) {
            ++connections_;
            handle(fd);
        }
    }
}

void LoopbackPeer::handle(Socket fd)
{
    if (script_.readFirst) {
        char buffer[8192];
        // A single recv() takes at most 8192 bytes, and fewer if TCP has split the request.
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            std::lock_guard lock(mutex_);
            received_.insert(received_.end(), buffer, buffer + n);
        }
    }
    switch (script_.action) {
    case PeerScript::Action::Reply:
        sendAll(fd, script_.reply);
        break;
    case PeerScript::Action::CloseSilently:
        break;
    case PeerScript::Action::Reset: {
        // Linger switched on with a time of zero makes the close below send a reset instead of an
        // orderly end.
        const linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
        break;
    }
    case PeerScript::Action::Hang: {
        // Hold the connection open until the client goes or the peer stops.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            PollEntry entry{fd, POLLIN, 0};
            // Nonzero covers readable data and errors as well as the client's close, so further
            // bytes from the client also end the hold.
            if (PollSockets(&entry, 1, kStopCheckMs) != 0) {
                break;
            }
        }
        break;
    }
    }
    CloseSocket(fd);
}

std::uint16_t unusedPort()
{
    std::uint16_t port = 0;
    // The listener serves only to learn a free port number; after the close, connections there are
    // refused as long as nobody else binds it.
    CloseSocket(listenOnLoopback(port));
    return port;
}

} // namespace testsupport
