// Cards: a CVV generated (CW) and verified (CY) under a CVK.
#ifndef HSMSIM_COMMANDS_CARD_COMMANDS_H
#define HSMSIM_COMMANDS_CARD_COMMANDS_H

#include "command_context.h"

namespace hsmsim::commands {

HostReply GenerateCvv(const CommandContext& context, const RequestFields& request);
HostReply VerifyCvv(const CommandContext& context, const RequestFields& request);

} // namespace hsmsim::commands

#endif
