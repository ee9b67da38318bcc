// The ADDRESS argument read into a host and, when it carries one, a port:
// an IPv4 address, an IPv6 address (bare, or in brackets with a port), or
// a DNS name, each with :PORT where the form allows it. Only the form is
// checked here; the resolver finds out whether a name exists.
#ifndef VAULTCHECK_CLI_TARGET_TEXT_H
#define VAULTCHECK_CLI_TARGET_TEXT_H

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vaultcheck::cli {

struct TargetText {
    std::string host;
    // The digits after the colon, checked later as the port field is.
    std::optional<std::string> port;
};

// Why ADDRESS was refused, in both languages.
struct TargetRefusal {
    std::string zh;
    std::string en;
};

std::variant<TargetText, TargetRefusal> ParseTargetText(std::string_view text);

} // namespace vaultcheck::cli

#endif
