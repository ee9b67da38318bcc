// A target as the command line names it: an IPv4 or IPv6 address or a
// DNS name, with its port, resolved once for the whole run (a load run's
// exchanges all try the same addresses, with no lookup of their own).
#ifndef VAULTCHECK_DESTINATION_H
#define VAULTCHECK_DESTINATION_H

#include <cstdint>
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

// host's addresses by the system's resolver. A host that resolves to none
// still gives a destination: each exchange to it then fails at connect,
// naming the cause.
std::shared_ptr<const Destination> ResolveDestination(const std::string& host, std::uint16_t port);

} // namespace vaultcheck

#endif
