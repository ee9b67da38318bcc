// What a resolver's list holds for the socket layer: each TCP address once,
// IPv6 and IPv4 in turn. Both systems' resolvers give the same addrinfo
// list; each includes its own socket headers before this one.
#ifndef CRYPTOLINK_NET_RESOLVED_ADDRESSES_H
#define CRYPTOLINK_NET_RESOLVED_ADDRESSES_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "endpoint.h"

namespace cryptolink::net {

// The addresses of found (a list the resolver made), with port; a list
// with none of them is a name not found.
template <typename AddressInfo> Resolved AddressesOf(const AddressInfo* found, std::uint16_t port)
{
    std::vector<Endpoint> listed;
    for (const AddressInfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        Endpoint endpoint;
        endpoint.port = port;
        if (entry->ai_family == AF_INET) {
            endpoint.family = Family::V4;
            std::memcpy(endpoint.address.data(), &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, 4);
        } else if (entry->ai_family == AF_INET6) {
            endpoint.family = Family::V6;
            std::memcpy(endpoint.address.data(), &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr,
                        16);
        } else {
            continue;
        }
        // The resolver may list an address once per protocol.
        if (std::find(listed.begin(), listed.end(), endpoint) == listed.end()) {
            listed.push_back(endpoint);
        }
    }
    Resolved resolved;
    resolved.endpoints = Interleaved(listed);
    if (resolved.endpoints.empty()) {
        resolved.failure = {Cause::NameNotFound, {}};
    }
    return resolved;
}

} // namespace cryptolink::net

#endif
