// build's results as text: the commands of the table a line each, a
// command's fields as its request lays them out, and the request built.
#ifndef VAULTCHECK_CLI_BUILD_TEXT_H
#define VAULTCHECK_CLI_BUILD_TEXT_H

#include <string>

#include "command_table.h"
#include "exchange/field_arguments.h"

namespace vaultcheck::cli {

std::string CommandListText(const CommandTable& table);
std::string CommandFieldsText(const HostCommand& command);
// The request alone; code is the JSON's.
std::string BuiltRequestText(const BuiltRequest& request, const std::string& code);

} // namespace vaultcheck::cli

#endif
