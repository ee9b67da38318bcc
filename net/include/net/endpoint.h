// Where a connection goes: an IPv4 or IPv6 address and a port, what a name
// resolves to, and why reaching one failed. The system's resolver is
// called in the platform's socket file; what is decided without the
// system (the order addresses are tried in, how they print) is here.
#ifndef CRYPTOLINK_NET_ENDPOINT_H
#define CRYPTOLINK_NET_ENDPOINT_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cryptolink::net {

enum class Family : std::uint8_t { V4, V6 };

struct Endpoint {
    Family family = Family::V4;
    // Network order; an IPv4 address takes the first four.
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 0;

    static Endpoint v4(const std::array<std::uint8_t, 4>& octets, std::uint16_t port);
    bool operator==(const Endpoint&) const = default;
};

// The address alone: dotted for IPv4, RFC 5952's short form for IPv6.
std::string AddressText(const Endpoint& endpoint);
// With the port: 127.0.0.1:6666, [::1]:6666.
std::string EndpointText(const Endpoint& endpoint);
// host:port, bracketing a host that holds a colon (an IPv6 address).
std::string HostPortText(std::string_view host, std::uint16_t port);

// Why a name gave no address or a connection did not come about (or, for
// Reset and TimedOut, ended).
enum class Cause : std::uint8_t {
    None,
    Refused,
    TimedOut,
    NoRoute,
    NameNotFound,
    Reset,
    NoSocket,
    Other,
};

// The stable snake_case name scripts read: "refused", "timed_out", ...
std::string_view CauseName(Cause cause);

struct Failure {
    Cause cause = Cause::None;
    // The system's own words, for Other.
    std::string detail;
    // TimedOut: the name's look-up ran out of time, before any address.
    bool atLookUp = false;
};

struct Resolved {
    std::vector<Endpoint> endpoints; // in the order to try them
    Failure failure;                 // set when there are none
};

// The addresses of host (a name, or an IPv4 or IPv6 address) for a TCP
// port, by the system's resolver, in the order to try them (Interleaved).
Resolved Resolve(const std::string& host, std::uint16_t port);

// Whether host is under .invalid, which RFC 6761 keeps from resolving
// anywhere: answered "not found" at once, without asking any server.
bool IsInvalidName(std::string_view host);

// The resolver's list as connects try it: IPv6 and IPv4 taking turns,
// starting with the family the resolver put first, each family keeping
// its own order (RFC 8305, section 4).
std::vector<Endpoint> Interleaved(const std::vector<Endpoint>& resolved);

} // namespace cryptolink::net

#endif
