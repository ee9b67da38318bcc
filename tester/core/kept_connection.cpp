/*
 * Carries many exchanges over one connection, cutting the incoming bytes into replies. Call open
 * first, then send and receive; several requests may be sent before their replies are read, except
 * for TRX48. Bytes read beyond one reply stay at the front of buffer_, counted by held_, and start
 * the next. A failed send or an unfinished reply closes the connection, since the place where the
 * next reply begins is then unknown.
 */
#include "kept_connection.h"

#include <cstring>

#include "deadline.h"
#include "reply_decoder.h"

namespace vaultcheck {

namespace {

constexpr std::size_t kPrefix = kLengthPrefixBytes;
// The length field holds at most 65535, so any frame it can announce fits the buffer.
constexpr std::size_t kLargestFrame = kPrefix + 0xFFFF;

} // namespace

KeptConnection::KeptConnection(const ExchangeInputs& inputs, std::chrono::milliseconds connectLimit,
                               std::chrono::milliseconds replyLimit)
    : inputs_(inputs), type_(CommandTypeOf(inputs.commandType)), connectLimit_(connectLimit), replyLimit_(replyLimit),
      transport_(MakeTransport(inputs.tls)), buffer_(kLargestFrame)
{
}

KeptConnection::~KeptConnection()
{
    close();
}

Outcome KeptConnection::open()
{
    if (isOpen()) {
        // Reply stands for success here, as no exchange has taken place yet.
        return Outcome::Reply;
    }
    held_ = 0;
    tlsRefused_ = false;
    return transport_->open({inputs_.octets, inputs_.port}, DeadlineAfter(connectLimit_)).outcome;
}

bool KeptConnection::send(const RequestFrame& frame)
{
    if (!transport_->sendAll(frame.bytes.data(), static_cast<std::size_t>(frame.length),
                             DeadlineAfter(connectLimit_))) {
        // Part of the frame may already have gone out, so another request on this connection would
        // be misread.
        close();
        return false;
    }
    return true;
}

// Returns the bytes read, 0 when the peer closed, and -1 for a timeout or other failure.
long KeptConnection::readSome(const Deadline& deadline, bool& closed)
{
    const Received read = transport_->receiveSome(buffer_.data() + held_, buffer_.size() - held_, deadline);
    closed = read.kind == Received::Kind::Closed;
    tlsRefused_ = read.kind == Received::Kind::TlsFailed;
    return read.kind == Received::Kind::Bytes ? static_cast<long>(read.bytes) : closed ? 0 : -1;
}

// Reads into buffer_ until it holds size bytes, using what was read ahead
// first.
bool KeptConnection::readFully(std::size_t size, const Deadline& deadline, bool& closed)
{
    while (held_ < size) {
        if (deadline.passed()) {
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
            // Taken before close(), which sets held_ to 0. A peer that closes after one byte gives
            // ReplyIncomplete; one that closes before any gives ExchangeFailed.
            const bool part = held_ > 0;
            close();
            return tlsRefused_   ? Outcome::ConnectFailed
                : part && closed ? Outcome::ReplyIncomplete
                                 : Outcome::ExchangeFailed;
        }
        // High byte first: 0x01 0x02 announces 258 bytes after the prefix.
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
        // Keeps the unsigned subtraction below from wrapping. The short frame is still consumed,
        // so the connection stays usable.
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
    transport_->close();
    held_ = 0;
}

} // namespace vaultcheck
