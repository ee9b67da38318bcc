// The only place the tree touches the system's sockets: POSIX in
// socket_posix.cpp, Windows Sockets in socket_win.cpp, what both share in
// headers beside them. cryptolink and the exchange core both connect, send
// and read through it, so a limit means the same in each and each wait is
// written once.
#ifndef CRYPTOLINK_NET_SOCKET_H
#define CRYPTOLINK_NET_SOCKET_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "deadline.h"
#include "endpoint.h"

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

// The time limits of a blocking socket's waits (SO_SNDTIMEO, SO_RCVTIMEO).
// The system counts them in its ticks and may round a long one up by as
// much as an eighth, so a socket is given 8/9 of the time left: its own
// limit never ends a wait after the deadline, and a wait it ends early is
// finished by a poll on what is left, to the deadline exactly. The read
// limit is remembered as last set, so that reads with like deadlines (a
// kept connection's reply limit, read after read) set it once rather than
// before each read.
class ReadLimit {
public:
    using Duration = Deadline::Clock::duration;

    // How far the limit the socket carries may fall short of the one a
    // wait would be given and still serve it.
    static constexpr Duration kSlack = std::chrono::milliseconds(1);

    // The limit to give a socket for a wait of left.
    static Duration forWait(Duration left) { return left / 9 * 8; }
    // The same for a read limit to be kept: a little shorter, so that the
    // reads after this one, with a little less time left, still fit it.
    static Duration toKeep(Duration left)
    {
        const Duration limit = forWait(left);
        return limit > kSlack ? limit - kSlack / 2 : limit;
    }

    // Whether the socket's limit serves a wait of left: never longer than
    // forWait(left), and at most kSlack shorter. An unknown limit serves
    // none; no deadline is served by no limit only.
    bool serves(const Deadline& deadline) const
    {
        if (!known_) {
            return false;
        }
        if (deadline.isNone()) {
            return set_ == Duration::zero();
        }
        const Duration limit = forWait(deadline.left());
        return set_ > Duration::zero() && set_ <= limit && limit - set_ <= kSlack;
    }
    void remember(Duration set)
    {
        set_ = set;
        known_ = true;
    }

private:
    Duration set_{};
    bool known_ = false;
};

// A socket used but not owned, such as a handle cryptolink's caller keeps.
// No operation waits past its deadline. A socket may be blocking (its
// waits are the system's own, under the socket's time limits set from the
// deadline, which costs no poll) or non-blocking (each wait a poll); every
// operation works on both.
class SocketView {
public:
    explicit SocketView(Native handle) : handle_(handle) { }

    Native native() const { return handle_; }

    // Connects to address (network order) and port (host order), giving up
    // at the deadline. A blocking socket waits in the connect itself, under
    // its send time limit (SO_SNDTIMEO) set to the time left; a signal that
    // interrupts it costs only the time it took.
    bool connect(std::uint32_t address, std::uint16_t port, const Deadline& deadline) const;
    // The same to an IPv4 or IPv6 endpoint (on a socket of its family),
    // saying why when it fails: TimedOut when the deadline (or the cut,
    // looked at as the connect goes on) came first.
    Failure connect(const Endpoint& endpoint, const Deadline& deadline, const Cut& cut = {}) const;
    // A connect to endpoint that does not wait (on a non-blocking socket):
    // made, failed at once, or going on, to be read by connectResult once
    // the socket can be written.
    enum class ConnectStart { Made, Failed, Going };
    ConnectStart connectNow(const Endpoint& endpoint, Failure& failure) const;
    // How a connect that went on ended: no cause when it was made.
    Failure connectResult() const;
    // Sends each write at once instead of waiting to fill a segment.
    void sendAtOnce() const;
    // Sends all size bytes unless the deadline comes first; returns the
    // count taken, or -1 when none was. Never raises SIGPIPE.
    long sendAll(const void* data, std::size_t size, const Deadline& deadline) const;
    // One read of at most size bytes once there is something to read;
    // returns the count read (0 at end of stream), or -1 on error or when
    // nothing came by the deadline.
    long receiveSome(void* data, std::size_t size, const Deadline& deadline) const;
    // The same read on a blocking socket, waiting in the read itself under
    // the socket's read time limit (SO_RCVTIMEO) for the time left, rather
    // than in a poll before it: one system call where the poll takes two.
    // limit says what the socket carries and is kept up to date; a signal
    // that interrupts the wait costs only the time it took. On a
    // non-blocking socket (and on Windows, whose sockets are all
    // non-blocking) it is receiveSome.
    long receiveWithin(void* data, std::size_t size, const Deadline& deadline, ReadLimit& limit) const;
    // Until the socket can be read (or has failed), or the deadline passes.
    bool waitReadable(const Deadline& deadline) const;
    // Until the socket can be written (or has failed), or the deadline passes.
    bool waitWritable(const Deadline& deadline) const;

private:
    Native handle_;
};

// What a read without waiting brings when the socket has nothing yet.
inline constexpr long kNothingYet = -2;

// Reads and writes for a caller that waits for many sockets at once
// (a Poller), on sockets of either mode: none of them waits.
// The count read (0 at end of stream), kNothingYet, or -1 on failure.
long ReceiveNow(Native handle, void* data, std::size_t size);
// The count taken (0 when the socket has no room now), or -1 on failure.
// Never raises SIGPIPE.
long SendNow(Native handle, const void* data, std::size_t size);

// Whether a poller reports a connect that failed as it does one made, so
// that an event loop may connect without waiting: not with WSAPoll,
// which on older Windows reports neither.
bool PollerReportsConnects();

// Waits for many sockets at once, for an event loop: epoll on Linux,
// WSAPoll on Windows. A socket is watched with a token of the caller's,
// which each readiness gives back.
class Poller {
public:
    enum Interest : unsigned { Read = 1, Write = 2 };
    struct Ready {
        std::uint64_t token = 0;
        bool readable = false; // or closed, or failed: a read says which
        bool writable = false;
    };

    Poller();
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    // False when the system gave no way to wait (out of descriptors).
    bool usable() const;
    bool watch(Native handle, std::uint64_t token, unsigned interest);
    bool change(Native handle, std::uint64_t token, unsigned interest);
    // Before the socket is closed.
    void forget(Native handle);
    // After it was closed: epoll has let it go by itself, a list of
    // sockets (WSAPoll, poll) still names it.
    void forgetClosed(Native handle);
    // Until a socket watched is ready or the deadline passes (to the
    // microsecond where the system allows); the count put in ready, at
    // most most, or 0 at the deadline or a signal.
    int wait(Ready* ready, int most, const Deadline& deadline);

private:
    struct State;
    State* state_;
};

// Why the last socket call of this thread failed, as the system said
// (errno, or WSAGetLastError on Windows).
Failure LastFailure();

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

    // Blocking sockets wait in the system's calls under their own time
    // limits; non-blocking ones are for callers that drive the socket
    // themselves (a TLS session). On Windows every socket is non-blocking:
    // a read that runs out its time limit leaves a Windows socket in no
    // state to use again.
    enum class Mode { Blocking, NonBlocking };

    // A new TCP socket, not inherited by child processes; none when the
    // system has no socket to give. Never descriptor 0, since 0 means "no
    // connection" to cryptolink's callers.
    static Socket openStream(Mode mode) { return openStream(mode, Family::V4); }
    // The same for an address family.
    static Socket openStream(Mode mode, Family family);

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
