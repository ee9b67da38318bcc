/*
 * Carries exchanges over a plain TCP connection held in one socket. There are two ways through it:
 * open, sendAll and receiveSome take a deadline, while startOpen, finishOpen, receiveNow and
 * sendNow take none and leave the waiting to the caller. Both ways share the socket and begin by
 * closing whatever connection was there. Results of the socket layer are turned into the kinds the
 * caller acts on: bytes, closed, pending or failed.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "net/socket.h"
#include "transport.h"

namespace vaultcheck {

namespace {

namespace net = cryptolink::net;

class PlainTransport final : public Transport {
public:
    Opened open(const Target& target, const Deadline& deadline) override
    {
        close();
        // A new connection starts with a new limit, so that nothing the last connection's reads
        // left in it carries over.
        limit_ = net::ReadLimit();
        return ConnectTcp(target, deadline, net::Socket::Mode::Blocking, socket_, trace_);
    }

    bool isOpen() const override { return socket_.isOpen(); }

    bool sendAll(const unsigned char* data, std::size_t size, const Deadline& deadline) override
    {
        if (!socket_.isOpen()) {
            return false;
        }
        // Nothing to send counts as sent without a call on the socket. A count short of size is a
        // failure, as the caller gets no number to resume from.
        return size == 0 || socket_.view().sendAll(data, size, deadline) == static_cast<long>(size);
    }

    Received receiveSome(unsigned char* into, std::size_t size, const Deadline& deadline) override
    {
        if (!socket_.isOpen()) {
            return {};
        }
        // Reply after reply waits for the same reply limit, which the
        // socket then carries from the first read on.
        const long got = socket_.view().receiveWithin(into, size, deadline, limit_);
        if (got < 0) {
            // A peer that reset the connection is no peer that was slow.
            Received failed;
            failed.failure = deadline.passed() ? net::Failure{net::Cause::TimedOut, {}} : net::LastFailure();
            return failed;
        }
        return {.kind = got == 0 ? Received::Kind::Closed : Received::Kind::Bytes,
                .bytes = static_cast<std::size_t>(got)};
    }

    void close() override { socket_.close(); }

    net::Native native() const override { return socket_.view().native(); }

    bool opensWithoutWaiting() const override { return net::PollerReportsConnects(); }

    std::optional<Opened> startOpen(const Target& target, std::size_t address) override
    {
        close();
        limit_ = net::ReadLimit();
        return StartConnectTcp(target, address, socket_);
    }

    std::optional<Opened> finishOpen() override
    {
        // Outcome::Reply stands for a connection made, since no reply has been read yet. With
        // anything else the socket is closed here, so isOpen does not report a half-made
        // connection.
        Opened ended = FinishConnectTcp(socket_);
        if (ended.outcome != Outcome::Reply) {
            close();
        }
        return ended;
    }

    Received receiveNow(unsigned char* into, std::size_t size) override
    {
        const long got = net::ReceiveNow(socket_.view().native(), into, size);
        // Tested ahead of the sign and zero checks, so that a read with nothing waiting ends as
        // Pending and not as a failure or a close.
        if (got == net::kNothingYet) {
            return {.kind = Received::Kind::Pending};
        }
        if (got < 0) {
            Received failed;
            failed.failure = net::LastFailure();
            return failed;
        }
        return {.kind = got == 0 ? Received::Kind::Closed : Received::Kind::Bytes,
                .bytes = static_cast<std::size_t>(got)};
    }

    long sendNow(const unsigned char* data, std::size_t size) override
    {
        return net::SendNow(socket_.view().native(), data, size);
    }

private:
    net::Socket socket_;
    // Handed to each receiveSome on the connection; receiveNow does not use it.
    net::ReadLimit limit_;
};

} // namespace

std::unique_ptr<Transport> MakePlainTransport()
{
    return std::make_unique<PlainTransport>();
}

} // namespace vaultcheck
