// What one exchange did, step by step, for a caller that asks: the address
// it chose, when it connected, the TLS session it got, and every byte it
// sent and received, each with the moment it happened. The core records
// and never prints; a front end renders it. An exchange given no trace
// records nothing, so the load mode, which passes none, pays nothing.
#ifndef VAULTCHECK_EXCHANGE_TRACE_H
#define VAULTCHECK_EXCHANGE_TRACE_H

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tls_failure.h"

namespace vaultcheck {

using TraceClock = std::chrono::steady_clock;

// The TLS session an exchange got, as OpenSSL names it.
struct TlsSessionFacts {
    std::string version; // "TLSv1.3"
    std::string cipher;  // "TLS_AES_256_GCM_SHA384"
    // The server certificate's names (RFC 2253) and the end of its
    // validity (UTC, "2027-12-16T00:00:00Z"); empty without a certificate.
    std::string peerSubject;
    std::string peerIssuer;
    std::string peerNotAfter;
};

struct TraceEvent {
    enum class Kind { AddressChosen, Connected, TlsEstablished, TlsRefused, Sent, Received, Finished };
    Kind kind = Kind::Finished;
    TraceClock::time_point at;
    // AddressChosen: the address as the transport reached it; Sent and
    // Received: the bytes.
    std::string text;
};

// Moments of the exchange as time since the trace began; a step the
// exchange never reached has none.
struct ExchangeTimings {
    std::optional<TraceClock::duration> connect;
    std::optional<TraceClock::duration> tlsHandshake;
    std::optional<TraceClock::duration> firstByte;
    TraceClock::duration total{};
};

class ExchangeTrace {
public:
    // The trace's clock starts here, or at begun: the moment the run
    // began, so that its stamps count the start and the name's look-up too.
    ExchangeTrace() : begun_(TraceClock::now()) { }
    explicit ExchangeTrace(TraceClock::time_point begun) : begun_(begun) { }

    void addressChosen(std::string address);
    void connected();
    void tlsEstablished(TlsSessionFacts facts);
    // The handshake failed: why, with the chain the peer presented.
    void tlsRefused(TlsProblem problem);
    // at: when the bytes went, if not now.
    void sent(const unsigned char* bytes, std::size_t size, TraceClock::time_point at = TraceClock::now());
    void received(const unsigned char* bytes, std::size_t size);
    void finished();

    TraceClock::time_point begun() const { return begun_; }
    const std::vector<TraceEvent>& events() const { return events_; }
    // The address of the last AddressChosen, or empty.
    std::string address() const;
    const std::optional<TlsSessionFacts>& session() const { return session_; }
    const std::optional<TlsProblem>& refusal() const { return refusal_; }
    ExchangeTimings timings() const;

private:
    void add(TraceEvent::Kind kind, std::string text = {}, TraceClock::time_point at = TraceClock::now());

    TraceClock::time_point begun_;
    std::vector<TraceEvent> events_;
    std::optional<TlsSessionFacts> session_;
    std::optional<TlsProblem> refusal_;
};

} // namespace vaultcheck

#endif
