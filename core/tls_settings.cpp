/*
 * Checks a host name label by label, cutting it at each dot until no dot is left.
 */
#include "tls_settings.h"

namespace vaultcheck {

namespace {

constexpr std::size_t kMostNameChars = 253;
constexpr std::size_t kMostLabelChars = 63;

bool isLabelChar(char c)
{
    // Plain ASCII ranges, so the process's locale cannot change the answer.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLabel(std::string_view label)
{
    if (label.empty() || label.size() > kMostLabelChars || label.front() == '-' || label.back() == '-') {
        return false;
    }
    for (const char c : label) {
        if (!isLabelChar(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsHostName(std::string_view name)
{
    if (name.empty() || name.size() > kMostNameChars) {
        return false;
    }
    for (;;) {
        const std::size_t dot = name.find('.');
        // Without a dot, substr takes the whole rest. An empty label is refused, so "a..b" and
        // "a." both fail.
        if (!isLabel(name.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        name.remove_prefix(dot + 1);
    }
}

} // namespace vaultcheck
