// What every transport shares: the TCP connect its open starts with, and
// the first step of an exchange over a connection that sends and reads
// apart.
#include "transport.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "net/socket.h"

namespace vaultcheck {

namespace {

namespace net = cryptolink::net;

// Writes connected only on success, so after a failed address the caller's socket is as it was.
// The peer is filled in on every path, which lets ConnectTcp's last result name the address it
// stopped at.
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
        // The mask keeps the port's low 16 bits: 67036 becomes 1500, and -1 becomes 65535.
        return connectOne(net::Endpoint::v4(target.octets, static_cast<std::uint16_t>(target.port & 0xFFFF)), deadline,
                          target.abandonAt, mode, connected, trace);
    }
    const Destination& destination = *target.destination;
    if (destination.endpoints.empty()) {
        // With no address to try, the stored lookup failure is the answer, and peer stays unset.
        return {.outcome = Outcome::ConnectFailed, .failure = destination.unresolved};
    }
    // Every address gets the limit the first one gets.
    const auto limit = deadline.isNone() ? Deadline::Clock::duration::zero() : deadline.left();
    Opened last;
    for (std::size_t i = 0; i < destination.endpoints.size(); ++i) {
        // The first address runs on the caller's own deadline. Later ones count limit afresh from
        // now, since the first may have used its time up: with 5 s left at entry and three
        // addresses, the whole call may take about 15 s. Without a deadline, limit is a zero that
        // is not used.
        const Deadline each = i == 0 || deadline.isNone() ? deadline : Deadline::at(Deadline::Clock::now() + limit);
        last = connectOne(destination.endpoints[i], each, target.abandonAt, mode, connected, trace);
        // Only ConnectFailed moves on to the next address; a connection or NoLocalSocket ends the
        // loop. The cut is looked at after an attempt, so the first address is tried in any case,
        // and it is tested for being set before it is called.
        if (last.outcome != Outcome::ConnectFailed || (target.abandonAt && target.abandonAt().passed())) {
            break;
        }
    }
    return last;
}

FirstReply Transport::sendThenReceive(const unsigned char* request, std::size_t size, std::chrono::milliseconds sendLimit,
                                      std::chrono::milliseconds replyLimit, unsigned char* into, std::size_t room)
{
    FirstReply first;
    if (!sendAll(request, size, DeadlineAfter(sendLimit))) {
        // Here read keeps its defaults, so callers must look at sent before read.
        first.failure = cryptolink::net::LastFailure();
        return first;
    }
    first.sent = true;
    if (trace_ != nullptr) {
        first.sentAt = TraceClock::now();
    }
    // Counted from here, so a slow send takes nothing from the reply's time: with limits of 2 s
    // and 5 s, a send of 1.5 s still leaves the full 5 s.
    first.replyDeadline = DeadlineAfter(replyLimit);
    first.read = receiveSome(into, room, first.replyDeadline);
    return first;
}

std::optional<Opened> StartConnectTcp(const Target& target, std::size_t address, net::Socket& connecting)
{
    if (target.destination != nullptr && target.destination->endpoints.empty()) {
        return Opened{.outcome = Outcome::ConnectFailed, .failure = target.destination->unresolved};
    }
    // An address past the end is held to the last one: with 3 endpoints, 7 gives index 2. The
    // subtraction cannot wrap, as an empty list has returned above.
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
        // The caller must keep this socket while the connect goes on, and later hand it to
        // FinishConnectTcp.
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
        // A default Opened means success, its outcome being Reply. Peer is unset here and on
        // failure, so the caller must remember the address it started with.
        return {};
    }
    return {.outcome = Outcome::ConnectFailed, .failure = std::move(failure)};
}

} // namespace vaultcheck
