#include "exchange/target_text.h"

#include <algorithm>

#include "exchange_fields.h"
#include "cli_texts.h"
#include "field_rules.h"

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

// The refusal in both languages, its particulars filled in.
TargetRefusal refusal(const Bilingual& words, std::initializer_list<std::string_view> args)
{
    return {vaultcheck::FillPlaceholders(words.zh, args), vaultcheck::FillPlaceholders(words.en, args)};
}

TargetRefusal notDotted(std::string_view text)
{
    return refusal(texts::kNotDotted, {text});
}

TargetRefusal notAnAddress(std::string_view text)
{
    return refusal(texts::kNotAnAddress, {text});
}

TargetRefusal notAPort(std::string_view text, std::string_view port)
{
    return refusal(texts::kNotAPort, {text, port});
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
