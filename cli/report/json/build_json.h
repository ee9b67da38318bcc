// build's results as JSON: the commands of the table, a command's fields
// a command line can give, and the request built with the fields as read.
#ifndef VAULTCHECK_CLI_BUILD_JSON_H
#define VAULTCHECK_CLI_BUILD_JSON_H

#include <string>

#include "command_table.h"
#include "exchange/field_arguments.h"

namespace vaultcheck::cli {

std::string CommandListJson(const CommandTable& table);
std::string CommandFieldsJson(const HostCommand& command);
std::string BuiltRequestJson(const BuiltRequest& request, const std::string& code);

} // namespace vaultcheck::cli

#endif
