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

// A new blocking TCP socket, or a negative value. Never 0, since 0 means
// "no connection" to the callers.
Handle openStream();

// Bounds later connects and sends (send) and reads (receive) on the socket;
// 0 waits as long as the system does.
bool setSendTimeout(Handle socket, std::int32_t timeoutMs);
bool setReceiveTimeout(Handle socket, std::int32_t timeoutMs);

// Connects to address (network order, as parseDotted gives it) and port
// (host order) within the send time limit.
bool connectTo(Handle socket, std::uint32_t address, std::uint16_t port);

// One send; returns the count taken, or -1. Never raises SIGPIPE.
long sendOnce(Handle socket, const void* data, std::size_t size);

// One read of at most size bytes; returns the count read (0 at end of
// stream), or -1 on error or when nothing came within the receive limit.
long receiveOnce(Handle socket, void* data, std::size_t size);

void closeHandle(Handle socket);

} // namespace cryptolink::net

#endif
