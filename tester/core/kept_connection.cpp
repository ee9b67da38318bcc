#include "kept_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "reply_decoder.h"

namespace vaultcheck {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPrefix = 2;
constexpr std::size_t kLargestFrame = kPrefix + 0xFFFF;

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

KeptConnection::KeptConnection(const ExchangeInputs& inputs, std::chrono::milliseconds connectLimit,
                               std::chrono::milliseconds replyLimit)
    : inputs_(inputs), type_(CommandTypeOf(inputs.commandType)), connectLimit_(connectLimit), replyLimit_(replyLimit),
      buffer_(kLargestFrame)
{
    if (inputs.tls) {
        tls_ = std::make_unique<TlsLink>(inputs.tls);
    }
}

KeptConnection::~KeptConnection()
{
    close();
}

Outcome KeptConnection::open()
{
    if (isOpen()) {
        return Outcome::Reply;
    }
    held_ = 0;
    tlsRefused_ = false;
    if (tls_) {
        std::string why;
        return tls_->open(inputs_.octets, inputs_.port, connectLimit_, replyLimit_, why);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) {
        return Outcome::NoLocalSocket;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(inputs_.port));
    std::memcpy(&peer.sin_addr, inputs_.octets.data(), 4);
    int error = 0;
    socklen_t size = sizeof error;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ||
        (errno == EINPROGRESS && waitFor(fd, POLLOUT, Clock::now() + connectLimit_) &&
         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0);
    if (!connected) {
        ::close(fd);
        return Outcome::ConnectFailed;
    }
    // From here on the waits are the socket's own: a blocking send and
    // read, each bounded by its limit, cost no poll per exchange.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const auto asTimeval = [](std::chrono::milliseconds limit) {
        return timeval{static_cast<time_t>(limit.count() / 1000),
                       static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    };
    const timeval sendLimit = asTimeval(connectLimit_);
    const timeval readLimit = asTimeval(replyLimit_);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &readLimit, sizeof readLimit);
    fd_ = fd;
    held_ = 0;
    return Outcome::Reply;
}

bool KeptConnection::send(const RequestFrame& frame)
{
    if (tls_) {
        if (!tls_->write(frame.bytes.data(), static_cast<std::size_t>(frame.length))) {
            close();
            return false;
        }
        return true;
    }
    std::size_t done = 0;
    const auto size = static_cast<std::size_t>(frame.length);
    while (done < size) {
        const ssize_t n = ::send(fd_, frame.bytes.data() + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            close();
            return false;
        }
    }
    return true;
}

long KeptConnection::readSome(Clock::time_point deadline, bool& closed)
{
    unsigned char* into = buffer_.data() + held_;
    const std::size_t room = buffer_.size() - held_;
    if (tls_) {
        const TlsRead read = tls_->readSome(into, room, deadline);
        closed = read.closed;
        tlsRefused_ = !read.tlsFailure.empty();
        return read.bytes > 0 ? static_cast<long>(read.bytes) : read.closed ? 0 : -1;
    }
    for (;;) {
        const ssize_t n = ::recv(fd_, into, room, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN: the read limit passed with nothing read.
        closed = n == 0;
        return n;
    }
}

// Reads into buffer_ until it holds size bytes, using what was read ahead
// first.
bool KeptConnection::readFully(std::size_t size, Clock::time_point deadline, bool& closed)
{
    while (held_ < size) {
        if (Clock::now() >= deadline) {
            return false;
        }
        const long n = readSome(deadline, closed);
        if (n <= 0) {
            return false;
        }
        held_ += static_cast<std::size_t>(n);
    }
    return true;
}

Outcome KeptConnection::receive(std::string& errorCode)
{
    errorCode.clear();
    const auto deadline = Clock::now() + replyLimit_;
    bool closed = false;
    std::size_t frame = 0;
    if (type_ == CommandType::Trx48) {
        // No length to go by: whatever one read brings is the reply.
        if (held_ == 0 && !readFully(1, deadline, closed)) {
            close();
            return tlsRefused_ ? Outcome::ConnectFailed : Outcome::ExchangeFailed;
        }
        frame = held_;
    } else {
        if (!readFully(kPrefix, deadline, closed)) {
            const bool part = held_ > 0;
            close();
            return tlsRefused_   ? Outcome::ConnectFailed
                : part && closed ? Outcome::ReplyIncomplete
                                 : Outcome::ExchangeFailed;
        }
        frame = kPrefix + (std::size_t{buffer_[0]} << 8 | buffer_[1]);
        if (!readFully(frame, deadline, closed)) {
            close();
            return tlsRefused_ ? Outcome::ConnectFailed : closed ? Outcome::ReplyIncomplete : Outcome::ExchangeFailed;
        }
    }
    Outcome outcome = Outcome::Reply;
    if (type_ == CommandType::Racal) {
        const auto h = static_cast<std::size_t>(inputs_.headerLength);
        const auto t = static_cast<std::size_t>(inputs_.trailerLength);
        if (frame < kPrefix + h + t) {
            outcome = Outcome::ReplyTooShort;
        } else {
            const std::string_view body(reinterpret_cast<const char*>(buffer_.data()) + kPrefix + h,
                                        frame - kPrefix - h - t);
            errorCode = ErrorCodeOf(body);
        }
    }
    // What came after this reply belongs to the next one.
    std::memmove(buffer_.data(), buffer_.data() + frame, held_ - frame);
    held_ -= frame;
    return outcome;
}

void KeptConnection::close()
{
    if (tls_) {
        tls_->close();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    held_ = 0;
}

} // namespace vaultcheck
