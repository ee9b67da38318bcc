// Request fields given on the command line as NAME=VALUE, built into a
// request by the commands file: for build, and for --command with --field.
#ifndef VAULTCHECK_CLI_FIELD_ARGUMENTS_H
#define VAULTCHECK_CLI_FIELD_ARGUMENTS_H

#include <optional>
#include <string>
#include <vector>

#include "command_table.h"
#include "request_builder.h"

namespace vaultcheck::cli {

// The commands file at path (empty: the one installed), or nothing with
// the reason on standard error.
std::optional<CommandTable> LoadCommandsFile(const std::string& path);

// The request built from NAME=VALUE arguments, or nothing with the reason
// on standard error, the field named.
std::optional<BuiltRequest> BuildFromArguments(const CommandTable& table, const std::string& code,
                                               const std::vector<std::string>& arguments);

} // namespace vaultcheck::cli

#endif
