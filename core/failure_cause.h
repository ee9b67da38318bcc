// Why an exchange failed, by the stable name scripts read: a single
// exchange's JSON gives it as `cause`, a load report counts its failures by
// it. The names are the system's causes (refused, timed_out, reset...),
// TLS's (certificate_not_trusted...), and closed: the peer closed the
// connection without a reply.
#ifndef VAULTCHECK_FAILURE_CAUSE_H
#define VAULTCHECK_FAILURE_CAUSE_H

#include <optional>
#include <string_view>

#include "exchange.h"
#include "net/endpoint.h"
#include "tls_failure.h"

namespace vaultcheck {

inline constexpr std::string_view kClosedCause = "closed";
// A failure no cause was given for (the library's own exchange names none).
inline constexpr std::string_view kUnknownCause = "unknown";
// A request in flight on a kept connection that a frame which was no reply
// ended: what followed could no longer be matched to requests.
inline constexpr std::string_view kOutOfStepCause = "out_of_step";

// The cause of what failed: TLS's when TLS refused, closed when the peer
// closed without a reply, else the system's; empty when none is known.
std::string_view CauseNameOf(const cryptolink::net::Failure& failure, const std::optional<TlsProblem>& tls,
                             bool closedWithoutReply);
std::string_view CauseNameOf(const ExchangeResult& result);

// The outcomes a failure of the connection or its exchange ends in, which
// a load report counts by cause; the others carry a reply.
constexpr bool HasCause(Outcome outcome)
{
    return !CarriesReply(outcome) && outcome != Outcome::Refused;
}

} // namespace vaultcheck

#endif
