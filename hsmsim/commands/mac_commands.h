// MACs: generated (M6, MA) and verified (M8, MC) under a TAK or ZAK.
#ifndef HSMSIM_COMMANDS_MAC_COMMANDS_H
#define HSMSIM_COMMANDS_MAC_COMMANDS_H

#include "command_context.h"

namespace hsmsim::commands {

HostReply GenerateMac(const CommandContext& context, const RequestFields& request);
HostReply VerifyMac(const CommandContext& context, const RequestFields& request);
HostReply GenerateMacOlder(const CommandContext& context, const RequestFields& request);
HostReply VerifyMacOlder(const CommandContext& context, const RequestFields& request);

} // namespace hsmsim::commands

#endif
