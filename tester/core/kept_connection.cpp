#include "kept_connection.h"

#include <cstring>

#include "deadline.h"
#include "reply_decoder.h"

namespace vaultcheck {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPrefix = kLengthPrefixBytes;
constexpr std::size_t kLargestFrame = kPrefix + 0xFFFF;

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
    return stream::Connect(inputs_.octets, inputs_.port, connectLimit_, replyLimit_, fd_);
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
        const long n = stream::Send(fd_, frame.bytes.data() + done, size - done);
        if (n <= 0) {
            close();
            return false;
        }
        done += static_cast<std::size_t>(n);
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
    const long n = stream::Receive(fd_, into, room);
    closed = n == 0;
    return n;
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
    const auto deadline = DeadlineAfter(replyLimit_);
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
    if (fd_ != stream::kNone) {
        stream::Close(fd_);
        fd_ = stream::kNone;
    }
    held_ = 0;
}

} // namespace vaultcheck
