// The one table of the commands the stand-in answers: a command's code and
// the function that answers it. Adding a command is a function in its
// family's file and a row here.
#ifndef HSMSIM_COMMANDS_COMMAND_REGISTRY_H
#define HSMSIM_COMMANDS_COMMAND_REGISTRY_H

#include <span>
#include <string_view>

#include "command_context.h"

namespace hsmsim::commands {

using CommandFunction = HostReply (*)(const CommandContext& context, const RequestFields& request);

struct CommandRow {
    std::string_view code;
    CommandFunction answer;
};

std::span<const CommandRow> AnsweredCommands();
// The row of code, or null (68).
const CommandRow* AnsweredCommand(std::string_view code);

} // namespace hsmsim::commands

#endif
