#include <algorithm>
#include <optional>
#include <string>

#include "exchange.h"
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
        limit_ = net::ReadLimit();
        return ConnectTcp(target, deadline, net::Socket::Mode::Blocking, socket_, trace_);
    }

    bool isOpen() const override { return socket_.isOpen(); }

    bool sendAll(const unsigned char* data, std::size_t size, const Deadline& deadline) override
    {
        if (!socket_.isOpen()) {
            return false;
        }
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
        Opened ended = FinishConnectTcp(socket_);
        if (ended.outcome != Outcome::Reply) {
            close();
        }
        return ended;
    }

    Received receiveNow(unsigned char* into, std::size_t size) override
    {
        const long got = net::ReceiveNow(socket_.view().native(), into, size);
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
    net::ReadLimit limit_;
};

} // namespace

namespace {

Opened connectOne(const net::Endpoint& endpoint, const Deadline& deadline, const net::Cut& cut, net::Socket::Mode mode,
                  net::Socket& connected, ExchangeTrace* trace)
{
    net::Socket socket = net::Socket::openStream(mode, endpoint.family);
    if (!socket.isOpen()) {
        return {.outcome = Outcome::NoLocalSocket, .failure = net::LastFailure(), .peer = endpoint};
    }
    // Requests go out whole and at once, however small.
    socket.view().sendAtOnce();
    if (trace != nullptr) {
        trace->addressChosen(net::EndpointText(endpoint));
    }
    net::Failure failure = socket.view().connect(endpoint, deadline, cut);
    if (failure.cause != net::Cause::None) {
        return {.outcome = Outcome::ConnectFailed, .failure = std::move(failure), .peer = endpoint};
    }
    if (trace != nullptr) {
        trace->connected();
    }
    connected = std::move(socket);
    return {.peer = endpoint};
}

} // namespace

Opened ConnectTcp(const Target& target, const Deadline& deadline, net::Socket::Mode mode, net::Socket& connected,
                  ExchangeTrace* trace)
{
    if (target.destination == nullptr) {
        return connectOne(net::Endpoint::v4(target.octets, static_cast<std::uint16_t>(target.port & 0xFFFF)), deadline,
                          target.abandonAt, mode, connected, trace);
    }
    const Destination& destination = *target.destination;
    if (destination.endpoints.empty()) {
        return {.outcome = Outcome::ConnectFailed, .failure = destination.unresolved};
    }
    // Every address gets the limit the first one gets.
    const auto limit = deadline.isNone() ? Deadline::Clock::duration::zero() : deadline.left();
    Opened last;
    for (std::size_t i = 0; i < destination.endpoints.size(); ++i) {
        const Deadline each = i == 0 || deadline.isNone() ? deadline : Deadline::at(Deadline::Clock::now() + limit);
        last = connectOne(destination.endpoints[i], each, target.abandonAt, mode, connected, trace);
        if (last.outcome != Outcome::ConnectFailed || (target.abandonAt && target.abandonAt().passed())) {
            break;
        }
    }
    return last;
}

std::optional<Opened> StartConnectTcp(const Target& target, std::size_t address, net::Socket& connecting)
{
    if (target.destination != nullptr && target.destination->endpoints.empty()) {
        return Opened{.outcome = Outcome::ConnectFailed, .failure = target.destination->unresolved};
    }
    const net::Endpoint endpoint = target.destination == nullptr
        ? net::Endpoint::v4(target.octets, static_cast<std::uint16_t>(target.port & 0xFFFF))
        : target.destination->endpoints[std::min(address, target.destination->endpoints.size() - 1)];
    net::Socket socket = net::Socket::openStream(net::Socket::Mode::NonBlocking, endpoint.family);
    if (!socket.isOpen()) {
        return Opened{.outcome = Outcome::NoLocalSocket, .failure = net::LastFailure(), .peer = endpoint};
    }
    socket.view().sendAtOnce();
    net::Failure failure;
    switch (socket.view().connectNow(endpoint, failure)) {
    case net::SocketView::ConnectStart::Made:
        connecting = std::move(socket);
        return Opened{.peer = endpoint};
    case net::SocketView::ConnectStart::Going:
        connecting = std::move(socket);
        return std::nullopt;
    case net::SocketView::ConnectStart::Failed:
        break;
    }
    return Opened{.outcome = Outcome::ConnectFailed, .failure = std::move(failure), .peer = endpoint};
}

Opened FinishConnectTcp(const net::Socket& connecting)
{
    net::Failure failure = connecting.view().connectResult();
    if (failure.cause == net::Cause::None) {
        return {};
    }
    return {.outcome = Outcome::ConnectFailed, .failure = std::move(failure)};
}

std::unique_ptr<Transport> MakePlainTransport()
{
    return std::make_unique<PlainTransport>();
}

} // namespace vaultcheck
