/*
 * Turns the steps of one exchange into a list of stamped events and works out its summary from
 * that list. Every recording call appends through add, while TLS facts and a refusal are kept
 * beside the list because an event carries only text. The address and timings are computed afresh
 * on each call, so they reflect what has been recorded so far.
 */
#include "exchange_trace.h"

#include <utility>

namespace vaultcheck {

void ExchangeTrace::add(TraceEvent::Kind kind, std::string text, TraceClock::time_point at)
{
    events_.push_back({.kind = kind, .at = at, .text = std::move(text)});
}

void ExchangeTrace::addressChosen(std::string address)
{
    add(TraceEvent::Kind::AddressChosen, std::move(address));
}

void ExchangeTrace::connected()
{
    add(TraceEvent::Kind::Connected);
}

void ExchangeTrace::tlsEstablished(TlsSessionFacts facts)
{
    session_ = std::move(facts);
    add(TraceEvent::Kind::TlsEstablished);
}

void ExchangeTrace::tlsRefused(TlsProblem problem)
{
    refusal_ = std::move(problem);
    add(TraceEvent::Kind::TlsRefused);
}

void ExchangeTrace::sent(const unsigned char* bytes, std::size_t size, TraceClock::time_point at)
{
    // The explicit size keeps zero bytes, which a frame may hold, from ending the copy.
    add(TraceEvent::Kind::Sent, std::string(reinterpret_cast<const char*>(bytes), size), at);
}

void ExchangeTrace::received(const unsigned char* bytes, std::size_t size)
{
    add(TraceEvent::Kind::Received, std::string(reinterpret_cast<const char*>(bytes), size));
}

void ExchangeTrace::finished()
{
    add(TraceEvent::Kind::Finished);
}

std::string ExchangeTrace::address() const
{
    // Searched from the back, so after addresses A and then B the result is B.
    for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
        if (event->kind == TraceEvent::Kind::AddressChosen) {
            return event->text;
        }
    }
    return {};
}

ExchangeTimings ExchangeTrace::timings() const
{
    ExchangeTimings timings;
    for (const TraceEvent& event : events_) {
        // Counted from the start, not the previous step: connecting at 10 ms and finishing the
        // handshake at 30 ms gives tlsHandshake 30, not 20.
        const TraceClock::duration since = event.at - begun_;
        switch (event.kind) {
        case TraceEvent::Kind::Connected:
            timings.connect = since;
            break;
        case TraceEvent::Kind::TlsEstablished:
            timings.tlsHandshake = since;
            break;
        case TraceEvent::Kind::Received:
            // Only a read that brought bytes is the first byte.
            if (!timings.firstByte && !event.text.empty()) {
                timings.firstByte = since;
            }
            break;
        case TraceEvent::Kind::Finished:
            // Stays zero until finished has been called.
            timings.total = since;
            break;
        case TraceEvent::Kind::AddressChosen:
        case TraceEvent::Kind::TlsRefused:
        case TraceEvent::Kind::Sent:
            break;
        }
    }
    return timings;
}

} // namespace vaultcheck
