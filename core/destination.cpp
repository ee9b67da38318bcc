/*
 * Runs one name lookup and keeps its endpoints or failure cause beside the host and port.
 */
#include "destination.h"

#include "net/socket.h"

namespace vaultcheck {

std::shared_ptr<const Destination> ResolveDestination(const std::string& host, std::uint16_t port)
{
    // Mutable only while being filled; the return converts it to a pointer to const.
    auto destination = std::make_shared<Destination>();
    destination->host = host;
    destination->port = port;
    cryptolink::net::Resolved resolved = cryptolink::net::Resolve(host, port);
    destination->endpoints = std::move(resolved.endpoints);
    destination->unresolved = std::move(resolved.failure);
    return destination;
}

} // namespace vaultcheck
