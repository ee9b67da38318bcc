// The single exchange to an IPv4 address through cryptolink's C API, the
// calls the dialog makes: secConnectToHsm, then HSM_LINK (the request's
// send and the reply's first read in one call), then secCloseConnect. A
// reply the first read did not bring whole is read on over the library's
// connection itself, whose handle is the system's socket.
#include <string>
#include <utility>

#include "cryptolink.h"
#include "net/socket.h"
#include "transport.h"

namespace vaultcheck {

namespace {

namespace net = cryptolink::net;

// A reply that begins with 'A' makes HSM_LINK succeed, so an 'A' put first
// in the reply area that is still there after a failure means nothing was
// read.
constexpr unsigned char kAccepted = 'A';

class LibraryTransport final : public Transport {
public:
    LibraryTransport(std::string address, std::chrono::milliseconds connectLimit, std::chrono::milliseconds replyLimit)
        : address_(std::move(address)), connectLimit_(connectLimit), replyLimit_(replyLimit)
    {
    }
    ~LibraryTransport() override { close(); }

    // The library waits by its own limits, set here from the same ones the
    // deadline was.
    Opened open(const Target& target, const Deadline& /*deadline*/) override
    {
        close();
        limit_ = net::ReadLimit();
        // The library keeps its limits for the process; every exchange
        // sets them from its own.
        secSetTimeouts(static_cast<std::int32_t>(connectLimit_.count()),
                       static_cast<std::int32_t>(replyLimit_.count()));
        if (trace_ != nullptr) {
            trace_->addressChosen(address_ + ":" + std::to_string(target.port & 0xFFFF));
        }
        std::int32_t handle = 0;
        const std::int32_t connected = secConnectToHsm(address_.c_str(), target.port, &handle);
        if (connected != CRYPTOLINK_OK) {
            secCloseConnect(&handle);
            return {.outcome = connected == CRYPTOLINK_ERR_SOCKET ? Outcome::NoLocalSocket : Outcome::ConnectFailed};
        }
        if (trace_ != nullptr) {
            trace_->connected();
        }
        handle_ = handle;
        return {};
    }

    bool isOpen() const override { return handle_ != 0; }

    // A send of its own, on the library's connection; the exchange sends
    // with its first read.
    bool sendAll(const unsigned char* data, std::size_t size, const Deadline& deadline) override
    {
        return isOpen() && (size == 0 || socket().sendAll(data, size, deadline) == static_cast<long>(size));
    }

    // The library's limits bound the send and the first read; the reply
    // limit, counted from the call, bounds the rest of the reply.
    FirstReply sendThenReceive(const unsigned char* request, std::size_t size, std::chrono::milliseconds /*sendLimit*/,
                               std::chrono::milliseconds replyLimit, unsigned char* into, std::size_t room) override
    {
        FirstReply first;
        // The library reads into a whole reply area; nothing is sent
        // without one.
        if (!isOpen() || room < kReplyArea) {
            return first;
        }
        into[0] = kAccepted;
        auto length = static_cast<std::int32_t>(size);
        first.replyDeadline = DeadlineAfter(replyLimit);
        if (trace_ != nullptr) {
            first.sentAt = TraceClock::now();
        }
        const std::int32_t link = HSM_LINK(handle_, request, &length, into);
        if (link == CRYPTOLINK_ERR_SEND) {
            return first;
        }
        first.sent = true;
        // The library names no cause of a failed read.
        if (link != CRYPTOLINK_OK && into[0] == kAccepted) {
            return first;
        }
        first.read = {.kind = length == 0 ? Received::Kind::Closed : Received::Kind::Bytes,
                      .bytes = static_cast<std::size_t>(length)};
        return first;
    }

    Received receiveSome(unsigned char* into, std::size_t size, const Deadline& deadline) override
    {
        if (!isOpen()) {
            return {};
        }
        // The library's read set the socket's read limit for a deadline of
        // its own; the first of these sets it for this one.
        const long got = socket().receiveWithin(into, size, deadline, limit_);
        if (got < 0) {
            return {};
        }
        return {.kind = got == 0 ? Received::Kind::Closed : Received::Kind::Bytes,
                .bytes = static_cast<std::size_t>(got)};
    }

    void close() override { secCloseConnect(&handle_); }

    net::Native native() const override { return isOpen() ? handle_ : net::kNoSocket; }

private:
    net::SocketView socket() const { return net::SocketView(handle_); }

    std::string address_;
    std::chrono::milliseconds connectLimit_;
    std::chrono::milliseconds replyLimit_;
    std::int32_t handle_ = 0;
    net::ReadLimit limit_;
};

} // namespace

std::unique_ptr<Transport> MakeLibraryTransport(std::string address, std::chrono::milliseconds connectLimit,
                                                std::chrono::milliseconds replyLimit)
{
    return std::make_unique<LibraryTransport>(std::move(address), connectLimit, replyLimit);
}

} // namespace vaultcheck
