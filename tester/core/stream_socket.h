// The kept connection's socket: the one place the exchange core touches
// the system's sockets itself (POSIX in stream_socket_posix.cpp, Windows
// Sockets in stream_socket_win.cpp). After the connect, sends and reads
// block, each bounded by the socket's own limit: no poll per exchange.
#ifndef VAULTCHECK_STREAM_SOCKET_H
#define VAULTCHECK_STREAM_SOCKET_H

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "outcome.h"

namespace vaultcheck::stream {

// A connected socket; negative: none.
using Handle = std::intptr_t;
inline constexpr Handle kNone = -1;

// Connects within connectLimit; then each send waits at most connectLimit
// and each read replyLimit. Reply with the handle set, ConnectFailed, or
// NoLocalSocket when no socket could be had.
Outcome Connect(const std::array<std::uint8_t, 4>& octets, std::int32_t port, std::chrono::milliseconds connectLimit,
                std::chrono::milliseconds replyLimit, Handle& handle);

// Bytes taken (at least 1), or -1 when the socket failed or its limit passed.
long Send(Handle handle, const unsigned char* data, std::size_t size);

// Bytes read, 0 when the peer closed, -1 on failure or when the read limit
// passed with nothing read.
long Receive(Handle handle, unsigned char* into, std::size_t size);

void Close(Handle handle);

} // namespace vaultcheck::stream

#endif
