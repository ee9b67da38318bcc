// The only place the library touches the system's sockets: POSIX in
// socket_layer_posix.cpp, Windows Sockets in socket_layer_win.cpp;
// hsm_link.cpp is the same on both.
#ifndef CRYPTOLINK_SOCKET_LAYER_H
#define CRYPTOLINK_SOCKET_LAYER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace cryptolink::net {

// A socket as the caller's 32-bit handle holds it; negative is invalid.
using Handle = std::int32_t;

// When a wait must end; none waits as long as the system does. Every wait
// of one call counts against the same deadline, so signals that interrupt
// it cannot stretch it.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// A limit of 0 ms has no deadline.
inline Deadline deadlineAfter(std::int32_t limitMs)
{
    if (limitMs == 0) {
        return std::nullopt;
    }
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
}

// Dotted text to an IPv4 address in network order, by the classic rules
// (inet_addr): text that is not an address reads as all ones.
std::uint32_t parseDotted(const char* text);

// A new TCP socket, or a negative value. Never 0, since 0 means "no
// connection" to the callers.
Handle openStream();

// Connects to address (network order, as parseDotted gives it) and port
// (host order), giving up at the deadline.
bool connectTo(Handle socket, std::uint32_t address, std::uint16_t port, const Deadline& deadline);

// Sends all size bytes unless the deadline comes first; returns the count
// taken, or -1. Never raises SIGPIPE.
long sendAll(Handle socket, const void* data, std::size_t size, const Deadline& deadline);

// One read of at most size bytes; returns the count read (0 at end of
// stream), or -1 on error or when nothing came by the deadline.
long receiveOnce(Handle socket, void* data, std::size_t size, const Deadline& deadline);

void closeHandle(Handle socket);

} // namespace cryptolink::net

#endif
