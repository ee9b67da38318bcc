#include "kept_connection.h"

#include <cstring>

#include "deadline.h"
#include "framing.h"
#include "reply_judge.h"

namespace vaultcheck {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLargestFrame = framing::kPrefixBytes + framing::kLargestBody;
// What one read asks for: the reply area of the library's exchange.
constexpr std::size_t kReadSize = 4096;

} // namespace

KeptConnection::KeptConnection(const ExchangeInputs& inputs, std::chrono::milliseconds connectLimit,
                               std::chrono::milliseconds replyLimit)
    : inputs_(inputs),
      type_(inputs.type), layout_{static_cast<std::size_t>(inputs.headerLength),
                                                        static_cast<std::size_t>(inputs.trailerLength)},
      connectLimit_(connectLimit), replyLimit_(replyLimit), reader_(type_, kLargestFrame)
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
    reader_.consume(reader_.held());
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
    const std::size_t room = kReadSize;
    unsigned char* into = reader_.room(room);
    if (tls_) {
        const TlsRead read = tls_->readSome(into, room, deadline);
        closed = read.closed;
        tlsRefused_ = !read.tlsFailure.empty();
        reader_.commit(read.bytes);
        return read.bytes > 0 ? static_cast<long>(read.bytes) : read.closed ? 0 : -1;
    }
    const long n = stream::Receive(fd_, into, room);
    closed = n == 0;
    if (n > 0) {
        reader_.commit(static_cast<std::size_t>(n));
    }
    return n;
}

Outcome KeptConnection::receive(std::string& errorCode)
{
    errorCode.clear();
    const auto deadline = DeadlineAfter(replyLimit_);
    std::size_t frame = 0;
    // A whole frame may be held already, read ahead with the one before.
    while (reader_.next(frame) != framing::FrameReader::Status::Frame) {
        bool closed = false;
        if (Clock::now() >= deadline || readSome(deadline, closed) <= 0) {
            // The read ended before a whole frame: what came, if anything,
            // is judged as the single exchange judges it.
            const std::size_t held = reader_.held();
            const std::string_view part(reinterpret_cast<const char*>(reader_.data()), held);
            const Outcome outcome = tlsRefused_ ? Outcome::ConnectFailed
                : held == 0                     ? Outcome::ExchangeFailed
                                                : JudgeReply(type_, layout_, part).outcome;
            close();
            return outcome;
        }
    }
    const std::string_view bytes(reinterpret_cast<const char*>(reader_.data()), frame);
    const ReplyVerdict verdict = JudgeReply(type_, layout_, bytes);
    if (verdict.outcome == Outcome::Reply && type_ == CommandType::Racal) {
        errorCode = std::string(framing::ErrorCodeOf(framing::SliceRacal(bytes, layout_)->body));
    }
    // What came after this reply belongs to the next one.
    reader_.consume(frame);
    return verdict.outcome;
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
    reader_.consume(reader_.held());
}

} // namespace vaultcheck
