// The socket layer's endpoints as the system's socket addresses and back,
// and a name's look-up, once for both systems: POSIX and Windows Sockets
// give the same addrinfo list and sockaddr types. Each platform file
// includes its own socket headers before this one.
#ifndef CRYPTOLINK_NET_SYSTEM_ADDRESSES_H
#define CRYPTOLINK_NET_SYSTEM_ADDRESSES_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/endpoint.h"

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

// host's TCP addresses by the system's resolver; failureOf(status) says
// why a look-up the resolver refused (a status other than 0) failed.
template <typename FailureOfStatus>
Resolved ResolveBySystem(const std::string& host, std::uint16_t port, FailureOfStatus failureOf)
{
    if (IsInvalidName(host)) {
        Resolved none;
        none.failure = {Cause::NameNotFound, {}};
        return none;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0) {
        Resolved failed;
        failed.failure = failureOf(status);
        return failed;
    }
    Resolved resolved = AddressesOf(found, port);
    ::freeaddrinfo(found);
    return resolved;
}

// The system's address for endpoint, in into; its size.
inline int SocketAddressOf(const Endpoint& endpoint, sockaddr_storage& into)
{
    into = {};
    if (endpoint.family == Family::V4) {
        auto& peer = reinterpret_cast<sockaddr_in&>(into);
        peer.sin_family = AF_INET;
        peer.sin_port = htons(endpoint.port);
        std::memcpy(&peer.sin_addr, endpoint.address.data(), 4);
        return static_cast<int>(sizeof peer);
    }
    auto& peer = reinterpret_cast<sockaddr_in6&>(into);
    peer.sin6_family = AF_INET6;
    peer.sin6_port = htons(endpoint.port);
    std::memcpy(&peer.sin6_addr, endpoint.address.data(), 16);
    return static_cast<int>(sizeof peer);
}

} // namespace cryptolink::net

#endif
