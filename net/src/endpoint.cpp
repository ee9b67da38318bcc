#include "net/endpoint.h"

#include <cstdio>

namespace cryptolink::net {

Endpoint Endpoint::v4(const std::array<std::uint8_t, 4>& octets, std::uint16_t port)
{
    Endpoint endpoint;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        endpoint.address[i] = octets[i];
    }
    endpoint.port = port;
    return endpoint;
}

namespace {

// Decimal digits by snprintf: std::to_string's table would be a symbol
// cryptolink, which links this file, exports.
std::string decimal(unsigned value)
{
    char digits[12];
    std::snprintf(digits, sizeof digits, "%u", value);
    return digits;
}

std::string v4Text(const Endpoint& endpoint)
{
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += decimal(endpoint.address[i]);
    }
    return text;
}

// RFC 5952: lower-case hex groups without leading zeros, the longest run
// of two or more zero groups (the first of equals) written as "::".
std::string v6Text(const Endpoint& endpoint)
{
    std::array<unsigned, 8> groups{};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g] = static_cast<unsigned>(endpoint.address[2 * g] << 8 | endpoint.address[2 * g + 1]);
    }
    std::size_t bestStart = groups.size();
    std::size_t bestLength = 1;
    for (std::size_t g = 0; g < groups.size();) {
        std::size_t end = g;
        while (end < groups.size() && groups[end] == 0) {
            ++end;
        }
        if (end - g > bestLength) {
            bestStart = g;
            bestLength = end - g;
        }
        g = end > g ? end : g + 1;
    }
    std::string text;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g == bestStart) {
            text += "::";
            g += bestLength - 1;
            continue;
        }
        if (!text.empty() && text.back() != ':') {
            text += ':';
        }
        char group[8];
        std::snprintf(group, sizeof group, "%x", groups[g]);
        text += group;
    }
    return text;
}

} // namespace

std::string AddressText(const Endpoint& endpoint)
{
    return endpoint.family == Family::V4 ? v4Text(endpoint) : v6Text(endpoint);
}

std::string HostPortText(std::string_view host, std::uint16_t port)
{
    const std::string shown(host);
    const bool bracketed = shown.find(':') != std::string::npos;
    return (bracketed ? "[" + shown + "]" : shown) + ":" + decimal(port);
}

std::string EndpointText(const Endpoint& endpoint)
{
    return HostPortText(AddressText(endpoint), endpoint.port);
}

std::string_view CauseName(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return "none";
    case Cause::Refused:
        return "refused";
    case Cause::TimedOut:
        return "timed_out";
    case Cause::NoRoute:
        return "no_route";
    case Cause::NameNotFound:
        return "name_not_found";
    case Cause::Reset:
        return "reset";
    case Cause::NoSocket:
        return "no_socket";
    case Cause::Other:
        return "other";
    }
    return "other";
}

bool IsInvalidName(std::string_view host)
{
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    constexpr std::string_view kLabel = "invalid";
    if (host.size() < kLabel.size()) {
        return false;
    }
    const std::string_view last = host.substr(host.size() - kLabel.size());
    for (std::size_t i = 0; i < kLabel.size(); ++i) {
        const char c = last[i] >= 'A' && last[i] <= 'Z' ? static_cast<char>(last[i] - 'A' + 'a') : last[i];
        if (c != kLabel[i]) {
            return false;
        }
    }
    return host.size() == kLabel.size() || host[host.size() - kLabel.size() - 1] == '.';
}

std::vector<Endpoint> Interleaved(const std::vector<Endpoint>& resolved)
{
    if (resolved.empty()) {
        return {};
    }
    const Family first = resolved.front().family;
    std::vector<Endpoint> firsts;
    std::vector<Endpoint> others;
    for (const Endpoint& endpoint : resolved) {
        (endpoint.family == first ? firsts : others).push_back(endpoint);
    }
    std::vector<Endpoint> order;
    order.reserve(resolved.size());
    for (std::size_t i = 0; i < firsts.size() || i < others.size(); ++i) {
        if (i < firsts.size()) {
            order.push_back(firsts[i]);
        }
        if (i < others.size()) {
            order.push_back(others[i]);
        }
    }
    return order;
}

} // namespace cryptolink::net
