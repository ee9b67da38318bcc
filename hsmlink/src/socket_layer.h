// The only place the library touches the system's sockets. A port to another
// socket API replaces socket_layer_posix.cpp and leaves hsm_link.cpp alone.
#ifndef CRYPTOLINK_SOCKET_LAYER_H
#define CRYPTOLINK_SOCKET_LAYER_H

#include <cstddef>
#include <cstdint>

namespace cryptolink::net {

// A socket as the caller's 32-bit handle holds it; negative is invalid.
using Handle = std::int32_t;

// Dotted text to an IPv4 address in network order; text that is not an
// address reads as all ones.
std::uint32_t parseDotted(const char* text);

// A new TCP socket, or a negative value. Never 0, since 0 means "no
// connection" to the callers.
Handle openStream();

// Connects to address (network order, as parseDotted gives it) and port
// (host order) within timeoutMs (0: as long as the system waits). The
// socket is left blocking.
bool connectWithin(Handle socket, std::uint32_t address, std::uint16_t port, std::int32_t timeoutMs);

// One send; returns the count taken, or -1. Gives up after timeoutMs
// (0: no limit) and never raises SIGPIPE.
long sendOnce(Handle socket, const void* data, std::size_t size, std::int32_t timeoutMs);

// One read of at most size bytes once data or end of stream is there;
// returns the count read (0 at end of stream), or -1 on error or when
// nothing came within timeoutMs (0: no limit).
long receiveOnce(Handle socket, void* data, std::size_t size, std::int32_t timeoutMs);

void closeHandle(Handle socket);

} // namespace cryptolink::net

#endif
