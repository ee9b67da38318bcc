// What vaultcheck-cli says on standard error, besides a -v trace: one line
// a message, each starting "vaultcheck-cli: " as the parser's refusals do,
// so a script's log shows whose words they are.
#ifndef VAULTCHECK_CLI_COMPLAINT_H
#define VAULTCHECK_CLI_COMPLAINT_H

#include <string_view>

namespace vaultcheck::cli {

inline constexpr std::string_view kProgram = "vaultcheck-cli";

void Complain(std::string_view message);

} // namespace vaultcheck::cli

#endif
