// How the exchange core reaches the HSM, the one route to the wire: a
// small table of open, send, read and close that each way of reaching it
// fills. Plain TCP (plain_transport.cpp) and TLS (tls_transport.cpp) go
// over the socket layer, bounded by the same deadlines, so the kept
// connection and the single exchange read the same either way; the
// library's own exchange (library_transport.cpp) goes through
// cryptolink's C API, as the dialog's does.
#ifndef VAULTCHECK_TRANSPORT_H
#define VAULTCHECK_TRANSPORT_H

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cryptolink.h"
#include "deadline.h"
#include "exchange_trace.h"
#include "destination.h"
#include "net/socket.h"
#include "outcome.h"
#include "tls_failure.h"

namespace vaultcheck {

class TlsClient;

struct Target {
    std::array<std::uint8_t, 4> octets{};
    // Only the low 16 bits count.
    std::int32_t port = 0;
    // Set: the addresses to try, in order, each within the connect limit;
    // octets and port are then not used.
    const Destination* destination = nullptr;
    // Set: when the connect (over TLS with its handshake) is given up
    // however long its limit, even if that moment comes while it waits.
    cryptolink::net::Cut abandonAt;
};

// How an open ended: Reply when open; NoLocalSocket when no socket could
// be had; ConnectFailed, with the cause when TLS refused the connection
// and the system's cause when TCP did not connect.
struct Opened {
    Outcome outcome = Outcome::Reply;
    std::optional<TlsProblem> tls;
    cryptolink::net::Failure failure;
    // The address connected to, or the last one tried.
    std::optional<cryptolink::net::Endpoint> peer;
};

// What one read brought.
struct Received {
    enum class Kind {
        Bytes,
        // The peer's orderly close; over TLS also one without TLS's own
        // close, which ends the exchange the same way.
        Closed,
        // The read failed, or nothing came by the deadline (failure
        // says which).
        Failed,
        // TLS refused the connection, as TLS 1.3 can only do after the
        // handshake (a missing client certificate): tls names the cause.
        TlsFailed,
        // Nothing yet, from a read that does not wait (receiveNow):
        // ready to read again once the socket is (over TLS, once it can
        // be written when writable says so).
        Pending,
    };
    Kind kind = Kind::Failed;
    std::size_t bytes = 0;
    bool writable = false; // Pending: waits for the socket to take bytes
    std::optional<TlsProblem> tls;
    cryptolink::net::Failure failure;
};

// The reply area of one exchange: what the library's exchange reads into,
// and the most any reply is read to.
inline constexpr std::size_t kReplyArea = CRYPTOLINK_REPLY_MAX;

// What the first step of an exchange brought: the request sent, then the
// first read of its reply.
struct FirstReply {
    // The request went out whole; if not, failure says why (when known)
    // and there was no read.
    bool sent = false;
    cryptolink::net::Failure failure;
    // When the request went, for a trace (set only for one).
    TraceClock::time_point sentAt;
    // The reply limit as it runs from the request's end: the rest of the
    // reply is read by it.
    Deadline replyDeadline;
    Received read;
};

class Transport {
public:
    virtual ~Transport() = default;

    // Connects (and over TLS completes the handshake) by the deadline.
    virtual Opened open(const Target& target, const Deadline& deadline) = 0;
    virtual bool isOpen() const = 0;
    // All of size bytes by the deadline; false if not.
    virtual bool sendAll(const unsigned char* data, std::size_t size, const Deadline& deadline) = 0;
    // What comes next, up to size bytes, once there is some, by the
    // deadline: however slowly the peer sends, the wait ends there.
    virtual Received receiveSome(unsigned char* into, std::size_t size, const Deadline& deadline) = 0;
    virtual void close() = 0;

    // The request, sent within sendLimit, then the first read of its reply
    // into into (room bytes, at least kReplyArea), the reply limit counted
    // from the request's end: sendAll, then receiveSome. The library's
    // exchange makes both in one call.
    virtual FirstReply sendThenReceive(const unsigned char* request, std::size_t size,
                                       std::chrono::milliseconds sendLimit, std::chrono::milliseconds replyLimit,
                                       unsigned char* into, std::size_t room);

    // For an event loop that waits for many connections at once: the
    // socket, and reads and writes that never wait. A transport no event
    // loop drives (the library's exchange) fails them.
    virtual cryptolink::net::Native native() const = 0;
    // What the socket (over TLS, the session) has now, up to size bytes.
    virtual Received receiveNow(unsigned char* /*into*/, std::size_t /*size*/) { return {}; }
    // Bytes taken now (0: none until the socket can take them), or -1
    // when the connection failed. Over TLS a write that took none must be
    // made again with the same size.
    virtual long sendNow(const unsigned char* /*data*/, std::size_t /*size*/) { return -1; }
    // An open that does not wait, where the transport can make one (where
    // the socket layer's poller reports connects): it starts with the
    // address-th of the target's addresses and gives how it ended, or none
    // while it goes on; finishOpen moves it on each time the socket is
    // ready for what openWaitsToWrite says (the connect, then over TLS
    // each step of the handshake), again giving none while it goes on.
    // abandonOpen: its limit passed, and the transport is closed.
    virtual bool opensWithoutWaiting() const { return false; }
    virtual std::optional<Opened> startOpen(const Target& /*target*/, std::size_t /*address*/) { return Opened{}; }
    virtual std::optional<Opened> finishOpen() { return Opened{}; }
    virtual bool openWaitsToWrite() const { return true; }
    virtual Opened abandonOpen()
    {
        close();
        return {.outcome = Outcome::ConnectFailed, .failure = {cryptolink::net::Cause::TimedOut, {}}};
    }
    // Whether bytes are held beyond the socket (in a TLS session) that a
    // wait on the socket would not show.
    virtual bool holdsMore() const { return false; }

    // Set: each open tells it the address it chose, when it connected and
    // (over TLS) the session it got. Bytes are the caller's to record.
    void traceInto(ExchangeTrace* trace) { trace_ = trace; }

    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

protected:
    Transport() = default;

    ExchangeTrace* trace_ = nullptr;
};

// The addresses a connect to target may try, in order.
inline std::size_t AddressesOf(const Target& target)
{
    return target.destination == nullptr ? 1 : std::max<std::size_t>(1, target.destination->endpoints.size());
}

// A TCP connection to target by the deadline, into connected: the first
// step of every transport. Each address of a destination is given as long
// as the deadline gives the first, and none past the target's abandonAt.
// Plain TCP waits in the system's calls
// (blocking); TLS drives a non-blocking socket itself. A trace, when
// given, gets each address tried and the moment of the connection.
Opened ConnectTcp(const Target& target, const Deadline& deadline, cryptolink::net::Socket::Mode mode,
                  cryptolink::net::Socket& connected, ExchangeTrace* trace = nullptr);

// The connect of an open that does not wait (Transport::startOpen), to
// the address-th of target's addresses on a non-blocking socket put in
// connecting: how it ended, or none while it goes on; FinishConnectTcp
// says how it ended once the socket can be written.
std::optional<Opened> StartConnectTcp(const Target& target, std::size_t address, cryptolink::net::Socket& connecting);
Opened FinishConnectTcp(const cryptolink::net::Socket& connecting);

std::unique_ptr<Transport> MakePlainTransport();
// The library's exchange to address (dotted IPv4 text, as cryptolink
// takes it) and the target's port, with the library's limits set from
// these at each open: the calls the dialog makes and no others. No event
// loop drives it.
std::unique_ptr<Transport> MakeLibraryTransport(std::string address, std::chrono::milliseconds connectLimit,
                                                std::chrono::milliseconds replyLimit);
// In a build without TLS, one that every open refuses as NotBuilt.
std::unique_ptr<Transport> MakeTlsTransport(std::shared_ptr<const TlsClient> client);

// TLS when a client is given, else plain TCP.
inline std::unique_ptr<Transport> MakeTransport(std::shared_ptr<const TlsClient> tls)
{
    return tls ? MakeTlsTransport(std::move(tls)) : MakePlainTransport();
}

} // namespace vaultcheck

#endif
