#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <vector>
#include <poll.h>
#ifdef __linux__
#include <sys/epoll.h>
#endif
#include <sys/socket.h>
#include <unistd.h>

#include "net/socket.h"
#include "poll_list.h"
#include "system_addresses.h"
#ifndef __linux__
#include "posix_poll.h"
#endif

namespace cryptolink::net {

namespace {

int descriptorOf(Native handle)
{
    return static_cast<int>(handle);
}

// Waits until the socket is ready for events or the deadline passes; a
// signal only costs the time it took.
bool waitFor(Native handle, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd entry{descriptorOf(handle), events, 0};
        const int ready = ::poll(&entry, 1, PollMilliseconds(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Gives a blocking socket's waits of one kind (SO_SNDTIMEO, SO_RCVTIMEO)
// their part of the time left (see ReadLimit); no deadline is no limit.
// False when the time is up or the limit cannot be set.
bool setWaitLimit(int fd, int option, const Deadline& deadline, ReadLimit::Duration& set)
{
    timeval limit{};
    set = ReadLimit::Duration::zero();
    if (!deadline.isNone()) {
        const ReadLimit::Duration left = deadline.left();
        if (left <= ReadLimit::Duration::zero()) {
            return false;
        }
        set = option == SO_RCVTIMEO ? ReadLimit::toKeep(left) : ReadLimit::forWait(left);
        // At least 1 us: a limit of 0 would be none at all.
        const auto us = std::max<long long>(1, std::chrono::floor<std::chrono::microseconds>(set).count());
        set = std::chrono::microseconds(us);
        limit.tv_sec = static_cast<time_t>(us / 1000000);
        limit.tv_usec = static_cast<suseconds_t>(us % 1000000);
    }
    return ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

// A connect under way on a non-blocking socket, or one whose own limit
// ran out before the deadline: the rest of the wait, then how it ended.
bool finishConnect(Native handle, const Deadline& deadline)
{
    int error = 0;
    socklen_t size = sizeof error;
    return waitFor(handle, POLLOUT, deadline) &&
        ::getsockopt(descriptorOf(handle), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// The cause an errno names.
Failure failureOf(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return {Cause::Refused, {}};
    case ETIMEDOUT:
        return {Cause::TimedOut, {}};
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
        return {Cause::NoRoute, {}};
    case ECONNRESET:
    case EPIPE:
        return {Cause::Reset, {}};
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return {Cause::NoSocket, std::strerror(error)};
    default:
        return {Cause::Other, std::strerror(error)};
    }
}

int familyOf(Family family)
{
    return family == Family::V4 ? AF_INET : AF_INET6;
}

// The system's address for endpoint, and its size.
socklen_t socketAddressOf(const Endpoint& endpoint, sockaddr_storage& into)
{
    return static_cast<socklen_t>(SocketAddressOf(endpoint, into));
}

} // namespace

Failure LastFailure()
{
    return failureOf(errno);
}

Resolved Resolve(const std::string& host, std::uint16_t port)
{
    return ResolveBySystem(host, port, [](int status) {
        const bool absent = status == EAI_NONAME
#ifdef EAI_NODATA
            || status == EAI_NODATA
#endif
            ;
        return absent ? Failure{Cause::NameNotFound, {}}
                      : Failure{Cause::Other, status == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(status)};
    });
}

bool StartSockets()
{
    // Nothing to start here; what can fail is getting a socket at all.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    ::close(probe);
    return true;
}

std::uint32_t parseDotted(const char* text)
{
    return ::inet_addr(text);
}

Socket Socket::openStream(Mode mode, Family family)
{
    int fd = ::socket(familyOf(family), SOCK_STREAM | SOCK_CLOEXEC | (mode == Mode::NonBlocking ? SOCK_NONBLOCK : 0),
                      IPPROTO_TCP);
    if (fd == 0) {
        // Standard input was closed, so the socket got descriptor 0; move
        // it out of the way.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = moved;
    }
    return fd < 0 ? Socket() : Socket(fd);
}

void closeNative(Native handle)
{
    ::close(descriptorOf(handle));
}

bool SocketView::connect(std::uint32_t address, std::uint16_t port, const Deadline& deadline) const
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    const int fd = descriptorOf(handle_);
    // A fresh socket has no send limit, so none need be set for no deadline.
    ReadLimit::Duration set{};
    if (!deadline.isNone() && !setWaitLimit(fd, SO_SNDTIMEO, deadline, set)) {
        return false;
    }
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
            return true;
        }
        switch (errno) {
        case EINTR:
            // The connect goes on; asked again, a blocking socket waits
            // for it under what is left of the limit.
            if (!deadline.isNone() && !setWaitLimit(fd, SO_SNDTIMEO, deadline, set)) {
                return false;
            }
            continue;
        case EISCONN:
            // Made while the signal was being handled.
            return true;
        case EINPROGRESS:
        case EALREADY:
            // Non-blocking, or the socket's limit ran out (short of the
            // deadline, by design): the rest of the wait is a poll.
            return finishConnect(handle_, deadline);
        default:
            return false;
        }
    }
}

Failure SocketView::connect(const Endpoint& endpoint, const Deadline& deadline, const Cut& cut) const
{
    sockaddr_storage peer{};
    const socklen_t size = socketAddressOf(endpoint, peer);
    const int fd = descriptorOf(handle_);
    ReadLimit::Duration set{};
    const Failure timedOut{Cause::TimedOut, {}};
    // A blocking socket's own wait is the first piece; the rest is a poll.
    const auto limitWait = [&] {
        const Deadline piece = PieceOf(deadline, cut);
        return piece.isNone() || setWaitLimit(fd, SO_SNDTIMEO, piece, set) ? std::optional<Failure>()
            : piece.passed()                                               ? timedOut
                                                                           : LastFailure();
    };
    if (const auto failed = limitWait()) {
        return *failed;
    }
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), size) == 0) {
            return {};
        }
        switch (errno) {
        case EINTR:
            if (const auto failed = limitWait()) {
                return *failed;
            }
            continue;
        case EISCONN:
            return {};
        case EINPROGRESS:
        case EALREADY: {
            // The rest of the wait is a poll; a connect that ends within it
            // leaves its result in SO_ERROR.
            if (!WaitUnlessCut(deadline, cut,
                               [&](const Deadline& piece) { return waitFor(handle_, POLLOUT, piece); })) {
                return timedOut;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                return LastFailure();
            }
            return error == 0 ? Failure{} : failureOf(error);
        }
        default:
            return LastFailure();
        }
    }
}

SocketView::ConnectStart SocketView::connectNow(const Endpoint& endpoint, Failure& failure) const
{
    sockaddr_storage peer{};
    const socklen_t size = socketAddressOf(endpoint, peer);
    for (;;) {
        if (::connect(descriptorOf(handle_), reinterpret_cast<const sockaddr*>(&peer), size) == 0) {
            return ConnectStart::Made;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EINPROGRESS || errno == EALREADY) {
            return ConnectStart::Going;
        }
        failure = LastFailure();
        return ConnectStart::Failed;
    }
}

Failure SocketView::connectResult() const
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(descriptorOf(handle_), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return LastFailure();
    }
    return error == 0 ? Failure{} : failureOf(error);
}

bool PollerReportsConnects()
{
    return true;
}

void SocketView::sendAtOnce() const
{
    const int on = 1;
    ::setsockopt(descriptorOf(handle_), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

long SocketView::sendAll(const void* data, std::size_t size, const Deadline& deadline) const
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    // A request is far smaller than a socket's send buffer, so this is one
    // send unless the peer has stopped reading.
    do {
        // Never blocking, even on a blocking socket: a peer that stops
        // reading is waited for by the deadline.
        const ssize_t sent = ::send(descriptorOf(handle_), bytes + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(handle_, POLLOUT, deadline))) {
            return done > 0 ? static_cast<long>(done) : -1;
        }
    } while (done < size);
    return static_cast<long>(done);
}

long SocketView::receiveSome(void* data, std::size_t size, const Deadline& deadline) const
{
    for (;;) {
        if (!waitFor(handle_, POLLIN, deadline)) {
            return -1;
        }
        const ssize_t got = ::recv(descriptorOf(handle_), data, size, MSG_DONTWAIT);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR && errno != EAGAIN) {
            return -1;
        }
    }
}

long SocketView::receiveWithin(void* data, std::size_t size, const Deadline& deadline, ReadLimit& limit) const
{
    const int fd = descriptorOf(handle_);
    for (;;) {
        if (!limit.serves(deadline)) {
            ReadLimit::Duration set{};
            if (!setWaitLimit(fd, SO_RCVTIMEO, deadline, set)) {
                return -1;
            }
            limit.remember(set);
        }
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN || deadline.passed()) {
            return -1;
        }
        // Time is left: a non-blocking socket, or the socket's limit ran
        // out short of the deadline, by design; the rest is a poll.
        return receiveSome(data, size, deadline);
    }
}

bool SocketView::waitReadable(const Deadline& deadline) const
{
    return waitFor(handle_, POLLIN, deadline);
}

bool SocketView::waitWritable(const Deadline& deadline) const
{
    return waitFor(handle_, POLLOUT, deadline);
}

long ReceiveNow(Native handle, void* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::recv(descriptorOf(handle), data, size, MSG_DONTWAIT);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            return errno == EAGAIN || errno == EWOULDBLOCK ? kNothingYet : -1;
        }
    }
}

long SendNow(Native handle, const void* data, std::size_t size)
{
    for (;;) {
        const ssize_t sent = ::send(descriptorOf(handle), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            return static_cast<long>(sent);
        }
        if (errno != EINTR) {
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        }
    }
}

#ifdef __linux__

struct Poller::State {
    int epoll = -1;
    std::vector<epoll_event> events;
    bool millisecondsOnly = false;
};

namespace {

std::uint32_t epollEventsOf(unsigned interest)
{
    return ((interest & Poller::Read) != 0 ? EPOLLIN : 0u) | ((interest & Poller::Write) != 0 ? EPOLLOUT : 0u);
}

} // namespace

Poller::Poller() : state_(new State)
{
    state_->epoll = ::epoll_create1(EPOLL_CLOEXEC);
}

Poller::~Poller()
{
    if (state_->epoll >= 0) {
        ::close(state_->epoll);
    }
    delete state_;
}

bool Poller::usable() const
{
    return state_->epoll >= 0;
}

bool Poller::watch(Native handle, std::uint64_t token, unsigned interest)
{
    epoll_event event{epollEventsOf(interest), {}};
    event.data.u64 = token;
    return ::epoll_ctl(state_->epoll, EPOLL_CTL_ADD, descriptorOf(handle), &event) == 0;
}

bool Poller::change(Native handle, std::uint64_t token, unsigned interest)
{
    epoll_event event{epollEventsOf(interest), {}};
    event.data.u64 = token;
    return ::epoll_ctl(state_->epoll, EPOLL_CTL_MOD, descriptorOf(handle), &event) == 0;
}

void Poller::forget(Native handle)
{
    ::epoll_ctl(state_->epoll, EPOLL_CTL_DEL, descriptorOf(handle), nullptr);
}

void Poller::forgetClosed(Native /*handle*/) { }

int Poller::wait(Ready* ready, int most, const Deadline& deadline)
{
    if (state_->events.size() < static_cast<std::size_t>(most)) {
        state_->events.resize(static_cast<std::size_t>(most));
    }
    int count = -1;
    if (!state_->millisecondsOnly) {
        timespec left{};
        if (!deadline.isNone()) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.left()).count();
            left.tv_sec = static_cast<time_t>(ns / 1000000000);
            left.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        count = ::epoll_pwait2(state_->epoll, state_->events.data(), most, deadline.isNone() ? nullptr : &left,
                               nullptr);
        // Before Linux 5.11 (or under a tool that does not know the call)
        // the wait is to the millisecond.
        state_->millisecondsOnly = count < 0 && errno == ENOSYS;
    }
    if (state_->millisecondsOnly) {
        count = ::epoll_wait(state_->epoll, state_->events.data(), most, PollMilliseconds(deadline));
    }
    for (int i = 0; i < count; ++i) {
        const epoll_event& event = state_->events[static_cast<std::size_t>(i)];
        ready[i] = {event.data.u64, (event.events & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP)) != 0,
                    (event.events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) != 0};
    }
    return count > 0 ? count : 0;
}

#endif

} // namespace cryptolink::net

#ifndef __linux__
// Elsewhere (the BSDs, macOS): poll over the sockets watched.
namespace cryptolink::net {
using PlatformPoll = PosixPoll;
} // namespace cryptolink::net
#include "poller_over_poll_list.h"
#endif
