// A target as the command line names it: an IPv4 or IPv6 address or a
// DNS name, with its port, resolved once for the whole run (a load run's
// exchanges all try the same addresses, with no lookup of their own).
#ifndef VAULTCHECK_DESTINATION_H
#define VAULTCHECK_DESTINATION_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/endpoint.h"

namespace vaultcheck {

struct Destination {
    // As given: the name TLS checks the certificate against, and what
    // messages call the target.
    std::string host;
    std::uint16_t port = 0;
    // In the order connects try them; none when the name resolved to none.
    std::vector<cryptolink::net::Endpoint> endpoints;
    // Why there are none.
    cryptolink::net::Failure unresolved;

    // host:port, an IPv6 host in brackets.
    std::string text() const { return cryptolink::net::HostPortText(host, port); }
};

// What looks a name up: the system's resolver, or a stand-in for tests.
using Resolver = std::function<cryptolink::net::Resolved(const std::string& host, std::uint16_t port)>;

// host's addresses by the resolver. A host that resolves to none still
// gives a destination: each exchange to it then fails at connect, naming
// the cause. The look-up is held to limit (0: as long as the resolver
// takes), as a connect is: the system's resolver takes no deadline and
// may wait for a silent server far longer, so it runs on a thread of its
// own, and one that has not answered by the limit is left to finish alone
// and the name is unresolved, TimedOut at its look-up.
std::shared_ptr<const Destination> ResolveDestination(const std::string& host, std::uint16_t port,
                                                      std::chrono::milliseconds limit = {},
                                                      const Resolver& resolver = cryptolink::net::Resolve);

} // namespace vaultcheck

#endif
