#include "exchange/target_text.h"

#include <algorithm>

#include "exchange_fields.h"
#include "prompts.h"

namespace vaultcheck::cli {

namespace {

constexpr std::size_t kLongestName = 253;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isNameCharacter(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_';
}

// Hex groups, colons, and a dotted IPv4 tail: what an IPv6 address is made of.
bool looksLikeV6(std::string_view text)
{
    return text.find(':') != std::string_view::npos &&
        std::all_of(text.begin(), text.end(), [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
}

TargetRefusal notDotted(std::string_view text)
{
    const std::string shown(text);
    return {texts::format("“%1”不是点分十进制的IPv4地址。", {shown}),
            "“" + shown + "” is not a dotted-decimal IPv4 address."};
}

TargetRefusal notAnAddress(std::string_view text)
{
    const std::string shown(text);
    return {"“" + shown + "”不是IPv4或IPv6地址，也不是主机名（可带“:端口”，IPv6写作“[地址]:端口”）。",
            "“" + shown + "” is not an IPv4 or IPv6 address nor a host name (with an optional :PORT; IPv6 as "
                          "[ADDRESS]:PORT)."};
}

TargetRefusal notAPort(std::string_view text, std::string_view port)
{
    const std::string shown(text);
    const std::string digits(port);
    return {"“" + shown + "”中的端口“" + digits + "”不是数字。",
            "the port “" + digits + "” in “" + shown + "” is not a number."};
}

// A host without brackets: an IPv4 address, or a name. Text of digits
// and dots only is meant as an IPv4 address and must be one.
std::optional<TargetRefusal> checkHost(std::string_view whole, std::string_view host)
{
    if (host.empty()) {
        return notAnAddress(whole);
    }
    if (std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; })) {
        if (!ParseDottedAddress(std::string(host))) {
            return notDotted(host);
        }
        return std::nullopt;
    }
    if (host.size() > kLongestName || !std::all_of(host.begin(), host.end(), isNameCharacter) ||
        host.front() == '.' || host.front() == '-') {
        return notAnAddress(whole);
    }
    return std::nullopt;
}

std::optional<TargetRefusal> checkPort(std::string_view whole, std::string_view port)
{
    if (port.empty() || !std::all_of(port.begin(), port.end(), isDigit)) {
        return notAPort(whole, port);
    }
    return std::nullopt;
}

} // namespace

std::variant<TargetText, TargetRefusal> ParseTargetText(std::string_view text)
{
    if (text.empty()) {
        return notAnAddress(text);
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return notAnAddress(text);
        }
        const std::string_view host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!looksLikeV6(host) || (!rest.empty() && rest.front() != ':')) {
            return notAnAddress(text);
        }
        TargetText target{std::string(host), std::nullopt};
        if (!rest.empty()) {
            if (auto refusal = checkPort(text, rest.substr(1))) {
                return *refusal;
            }
            target.port = std::string(rest.substr(1));
        }
        return target;
    }
    const auto colons = std::count(text.begin(), text.end(), ':');
    if (colons > 1) {
        if (!looksLikeV6(text)) {
            return notAnAddress(text);
        }
        return TargetText{std::string(text), std::nullopt};
    }
    if (colons == 1) {
        const std::size_t colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        if (auto refusal = checkHost(text, host)) {
            return *refusal;
        }
        if (auto refusal = checkPort(text, text.substr(colon + 1))) {
            return *refusal;
        }
        return TargetText{std::string(host), std::string(text.substr(colon + 1))};
    }
    if (auto refusal = checkHost(text, text)) {
        return *refusal;
    }
    return TargetText{std::string(text), std::nullopt};
}

} // namespace vaultcheck::cli
