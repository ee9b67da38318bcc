// The only place the project's clients touch the system's sockets: POSIX
// in socket_posix.cpp, Windows Sockets in socket_win.cpp. cryptolink and
// the exchange core both connect, send and read through it, so a limit
// means the same in each and each wait is written once.
#ifndef CRYPTOLINK_NET_SOCKET_H
#define CRYPTOLINK_NET_SOCKET_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "deadline.h"

namespace cryptolink::net {

// A socket as the system names it: a descriptor, or a Windows SOCKET
// (whose values fit in 32 bits, as cryptolink's callers hold them).
using Native = std::intptr_t;
inline constexpr Native kNoSocket = -1;

// Makes the system's sockets usable for the process, once: Windows Sockets
// exactly in version 1.1 on Windows. POSIX sockets need no start, so there
// it only checks that a socket can be had. False if sockets cannot be used.
bool StartSockets();

// Dotted text to an IPv4 address in network order, by the classic rules
// (inet_addr): text that is not an address reads as all ones.
std::uint32_t parseDotted(const char* text);

// The four octets of an address, in network order.
inline std::uint32_t addressOf(const std::array<std::uint8_t, 4>& octets)
{
    std::uint32_t address = 0;
    std::memcpy(&address, octets.data(), sizeof address);
    return address;
}

// A socket used but not owned, such as a handle cryptolink's caller keeps.
// Every operation is non-blocking underneath and waits only until its
// deadline.
class SocketView {
public:
    explicit SocketView(Native handle) : handle_(handle) { }

    Native native() const { return handle_; }

    // Connects to address (network order) and port (host order), giving up
    // at the deadline.
    bool connect(std::uint32_t address, std::uint16_t port, const Deadline& deadline) const;
    // Sends each write at once instead of waiting to fill a segment.
    void sendAtOnce() const;
    // Sends all size bytes unless the deadline comes first; returns the
    // count taken, or -1 when none was. Never raises SIGPIPE.
    long sendAll(const void* data, std::size_t size, const Deadline& deadline) const;
    // One read of at most size bytes once there is something to read;
    // returns the count read (0 at end of stream), or -1 on error or when
    // nothing came by the deadline.
    long receiveSome(void* data, std::size_t size, const Deadline& deadline) const;
    // Until the socket can be read (or has failed), or the deadline passes.
    bool waitReadable(const Deadline& deadline) const;
    // Until the socket can be written (or has failed), or the deadline passes.
    bool waitWritable(const Deadline& deadline) const;

private:
    Native handle_;
};

// Closes a socket that no Socket owns.
void closeNative(Native handle);

// A socket owned: closed when it goes, unless released to a caller.
class Socket {
public:
    Socket() = default;
    ~Socket() { close(); }
    Socket(Socket&& other) noexcept : handle_(other.release()) { }
    Socket& operator=(Socket&& other) noexcept
    {
        if (this != &other) {
            close();
            handle_ = other.release();
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // A new non-blocking TCP socket, not inherited by child processes;
    // none when the system has no socket to give. Never descriptor 0, since
    // 0 means "no connection" to cryptolink's callers.
    static Socket openStream();

    bool isOpen() const { return handle_ != kNoSocket; }
    SocketView view() const { return SocketView(handle_); }
    // Hands the socket over; this one then holds none.
    Native release()
    {
        const Native handle = handle_;
        handle_ = kNoSocket;
        return handle;
    }
    void close()
    {
        if (isOpen()) {
            closeNative(release());
        }
    }

private:
    explicit Socket(Native handle) : handle_(handle) { }

    Native handle_ = kNoSocket;
};

} // namespace cryptolink::net

#endif
