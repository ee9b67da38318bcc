// Keys: check values (BU, KA), keys generated (A0) or formed from
// components (A4, GG), and keys moved between the LMK and a ZMK or TMK
// (A6, A8, FA, GC, FC, AE).
#ifndef HSMSIM_COMMANDS_KEY_COMMANDS_H
#define HSMSIM_COMMANDS_KEY_COMMANDS_H

#include "command_context.h"

namespace hsmsim::commands {

HostReply KeyCheckValueByType(const CommandContext& context, const RequestFields& request);
HostReply KeyCheckValueOlder(const CommandContext& context, const RequestFields& request);
HostReply GenerateKey(const CommandContext& context, const RequestFields& request);
HostReply FormKeyFromComponents(const CommandContext& context, const RequestFields& request);
HostReply FormZmkFromComponents(const CommandContext& context, const RequestFields& request);
HostReply ImportKey(const CommandContext& context, const RequestFields& request);
HostReply ExportKey(const CommandContext& context, const RequestFields& request);
HostReply ZpkFromZmkToLmk(const CommandContext& context, const RequestFields& request);
HostReply ZpkFromLmkToZmk(const CommandContext& context, const RequestFields& request);
HostReply TerminalKeyFromZmkToLmk(const CommandContext& context, const RequestFields& request);
HostReply TerminalKeyFromLmkToTmk(const CommandContext& context, const RequestFields& request);

} // namespace hsmsim::commands

#endif
