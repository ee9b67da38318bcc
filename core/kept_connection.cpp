#include "kept_connection.h"

#include <algorithm>
#include <cstring>

#include "deadline.h"
#include "failure_cause.h"
#include "reply_judge.h"

namespace vaultcheck {

namespace {

// What one read asks for at first when replies carry their length, so
// that a frame may come in several reads: replies are mostly short, and a
// thousand workers each holding the largest read's room from the start
// would hold megabytes for nothing. A TRX48 reply is what one read brings,
// so there every read asks for the largest.
constexpr std::size_t kFirstReadSize = 256;
// The most one read asks for, and the largest frame taken: the reply area
// of the library's exchange, so that a reply is judged alike in every mode.
constexpr std::size_t kLargestReadSize = 4096;

} // namespace

KeptConnection::KeptConnection(const ExchangeInputs& inputs)
    : inputs_(inputs), type_(inputs.type), layout_{static_cast<std::size_t>(inputs.headerLength),
                                                   static_cast<std::size_t>(inputs.trailerLength)},
      transport_(MakeTransport(inputs.tls)), reader_(type_, kLargestReadSize),
      readSize_(HasLengthPrefix(type_) ? kFirstReadSize : kLargestReadSize)
{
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
    reader_.consume(reader_.held());
    tlsRefused_ = false;
    const Target target{inputs_.octets, inputs_.port, inputs_.destination.get(), inputs_.abandonAt};
    const Opened opened = transport_->open(target, DeadlineAfter(inputs_.limits.connect));
    cause_ = opened.outcome == Outcome::Reply ? std::string_view() : CauseNameOf(opened.failure, opened.tls, false);
    return opened.outcome;
}

std::size_t KeptConnection::addresses() const
{
    return AddressesOf(Target{inputs_.octets, inputs_.port, inputs_.destination.get(), {}});
}

std::optional<Outcome> KeptConnection::startOpen(std::size_t address)
{
    reader_.consume(reader_.held());
    tlsRefused_ = false;
    const Target target{inputs_.octets, inputs_.port, inputs_.destination.get(), {}};
    const std::optional<Opened> opened = transport_->startOpen(target, address);
    if (!opened) {
        cause_ = {};
        handshakeFailed_ = false;
        return std::nullopt;
    }
    return endOpen(*opened);
}

std::optional<Outcome> KeptConnection::finishOpen()
{
    const std::optional<Opened> opened = transport_->finishOpen();
    if (!opened) {
        return std::nullopt;
    }
    return endOpen(*opened);
}

Outcome KeptConnection::abandonOpen()
{
    return endOpen(transport_->abandonOpen());
}

Outcome KeptConnection::endOpen(const Opened& opened)
{
    handshakeFailed_ = opened.tls.has_value();
    cause_ = opened.outcome == Outcome::Reply ? std::string_view() : CauseNameOf(opened.failure, opened.tls, false);
    return opened.outcome;
}

bool KeptConnection::send(const RequestFrame& frame, std::size_t count)
{
    const auto size = static_cast<std::size_t>(frame.length);
    const unsigned char* bytes = frame.bytes.data();
    if (count > 1) {
        // The load mode sends one request over and over: its copies are
        // laid out once and reused while it stays the same.
        if (copySize_ != size || copyCount_ == 0 || std::memcmp(copies_.data(), bytes, size) != 0) {
            copyCount_ = 0;
            copySize_ = size;
        }
        if (copyCount_ < count) {
            copies_.resize(size * count);
            for (std::size_t c = copyCount_; c < count; ++c) {
                std::memcpy(copies_.data() + c * size, bytes, size);
            }
            copyCount_ = count;
        }
        bytes = copies_.data();
    }
    return sendFramed(bytes, size * count);
}

bool KeptConnection::sendFramed(const unsigned char* bytes, std::size_t size)
{
    if (!transport_->sendAll(bytes, size, DeadlineAfter(inputs_.limits.connect))) {
        cause_ = CauseNameOf(cryptolink::net::LastFailure(), std::nullopt, false);
        close();
        return false;
    }
    return true;
}

bool KeptConnection::holdsReply() const
{
    std::size_t frame = 0;
    return reader_.held() > 0 && reader_.next(frame) == framing::FrameReader::Status::Frame;
}

long KeptConnection::readSome(const Deadline& deadline, bool& closed)
{
    const Received read = transport_->receiveSome(reader_.room(readSize_), readSize_, deadline);
    closed = read.kind == Received::Kind::Closed;
    tlsRefused_ = read.kind == Received::Kind::TlsFailed;
    if (read.kind != Received::Kind::Bytes) {
        cause_ = CauseNameOf(read.failure, read.tls, closed);
        return closed ? 0 : -1;
    }
    reader_.commit(read.bytes);
    // A read that filled its room may have left more behind: the next one
    // asks for twice as much, up to the largest.
    if (read.bytes == readSize_) {
        readSize_ = std::min(readSize_ * 2, kLargestReadSize);
    }
    return static_cast<long>(read.bytes);
}

Outcome KeptConnection::receive(std::string& errorCode)
{
    return receive(errorCode, DeadlineAfter(inputs_.limits.reply));
}

Outcome KeptConnection::receive(std::string& errorCode, const Deadline& deadline, std::string* replyText)
{
    errorCode.clear();
    replyHeader_.clear();
    cause_ = {};
    std::size_t frame = 0;
    // A whole frame may be held already, read ahead with the one before.
    framing::FrameReader::Status status = framing::FrameReader::Status::NeedMore;
    while ((status = reader_.next(frame)) != framing::FrameReader::Status::Frame) {
        if (status == framing::FrameReader::Status::Oversized) {
            // Longer than the single exchange's reply area: judged by what
            // that area would hold.
            return endWithPart(std::min(reader_.held(), kLargestReadSize));
        }
        bool closed = false;
        const bool late = deadline.passed();
        if (late) {
            cause_ = cryptolink::net::CauseName(cryptolink::net::Cause::TimedOut);
        }
        if (late || readSome(deadline, closed) <= 0) {
            // The read ended before a whole frame.
            return endWithPart(reader_.held());
        }
    }
    return judgeFrame(frame, errorCode, replyText);
}

std::optional<Outcome> KeptConnection::receiveNow(std::string& errorCode, std::string* replyText,
                                                  unsigned char* scratch, std::size_t scratchSize, bool mayRead,
                                                  bool& writable)
{
    errorCode.clear();
    replyHeader_.clear();
    cause_ = {};
    writable = false;
    std::size_t frame = 0;
    for (;;) {
        const framing::FrameReader::Status status = reader_.next(frame);
        if (status == framing::FrameReader::Status::Frame) {
            return judgeFrame(frame, errorCode, replyText);
        }
        if (status == framing::FrameReader::Status::Oversized) {
            return endWithPart(std::min(reader_.held(), kLargestReadSize));
        }
        if (!mayRead && !transport_->holdsMore()) {
            return std::nullopt;
        }
        // What came is kept at its own size: a connection that waits holds
        // no read's room.
        const Received read = transport_->receiveNow(scratch, std::min(scratchSize, kLargestReadSize));
        if (read.kind == Received::Kind::Pending) {
            writable = read.writable;
            return std::nullopt;
        }
        tlsRefused_ = read.kind == Received::Kind::TlsFailed;
        if (read.kind != Received::Kind::Bytes) {
            cause_ = CauseNameOf(read.failure, read.tls, read.kind == Received::Kind::Closed);
            return endWithPart(reader_.held());
        }
        reader_.append(scratch, read.bytes);
        mayRead = false;
    }
}

Outcome KeptConnection::endAtLimit()
{
    cause_ = cryptolink::net::CauseName(cryptolink::net::Cause::TimedOut);
    return endWithPart(reader_.held());
}

long KeptConnection::sendNow(const unsigned char* bytes, std::size_t size)
{
    const long sent = transport_->sendNow(bytes, size);
    if (sent < 0) {
        cause_ = CauseNameOf(cryptolink::net::LastFailure(), std::nullopt, false);
        close();
    }
    return sent;
}

Outcome KeptConnection::judgeFrame(std::size_t frame, std::string& errorCode, std::string* replyText)
{
    const std::string_view bytes = heldBytes(frame);
    const ReplyVerdict verdict = JudgeReply(type_, layout_, bytes);
    if (verdict.outcome == Outcome::Reply && type_ == CommandType::Racal) {
        const framing::RacalParts parts = *framing::SliceRacal(bytes, layout_);
        errorCode = std::string(framing::ErrorCodeOf(parts.body));
        replyHeader_ = std::string(parts.header);
    }
    if (replyText != nullptr && verdict.outcome == Outcome::Reply) {
        *replyText =
            BuildReplyText(type_, reader_.data(), static_cast<std::int32_t>(frame),
                           static_cast<std::int32_t>(layout_.header), static_cast<std::int32_t>(layout_.trailer))
                .text;
    }
    if (verdict.outcome != Outcome::Reply) {
        // A frame that is no reply leaves the stream out of step with the
        // requests: what else it holds is not read as their replies.
        close();
        return verdict.outcome;
    }
    // What came after this reply belongs to the next one.
    reader_.consume(frame);
    return verdict.outcome;
}

std::string_view KeptConnection::heldBytes(std::size_t size) const
{
    return {reinterpret_cast<const char*>(reader_.data()), size};
}

Outcome KeptConnection::endWithPart(std::size_t size)
{
    const Outcome outcome = tlsRefused_ ? Outcome::ConnectFailed
        : size == 0                     ? Outcome::ExchangeFailed
                                        : JudgeReply(type_, layout_, heldBytes(size)).outcome;
    close();
    return outcome;
}

void KeptConnection::close()
{
    transport_->close();
    reader_.consume(reader_.held());
}

} // namespace vaultcheck
