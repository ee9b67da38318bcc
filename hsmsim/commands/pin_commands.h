// PINs: translated between a TPK or ZPK and another ZPK (CA, CC) or the
// LMK (JC, JE, JG), verified by PVV (DC, EC) or IBM 3624 offset (DA, EA),
// and a PVV generated (DG).
#ifndef HSMSIM_COMMANDS_PIN_COMMANDS_H
#define HSMSIM_COMMANDS_PIN_COMMANDS_H

#include "command_context.h"

namespace hsmsim::commands {

HostReply TranslatePinTpkToZpk(const CommandContext& context, const RequestFields& request);
HostReply TranslatePinZpkToZpk(const CommandContext& context, const RequestFields& request);
HostReply VerifyTerminalPinByPvv(const CommandContext& context, const RequestFields& request);
HostReply VerifyInterchangePinByPvv(const CommandContext& context, const RequestFields& request);
HostReply VerifyTerminalPinByOffset(const CommandContext& context, const RequestFields& request);
HostReply VerifyInterchangePinByOffset(const CommandContext& context, const RequestFields& request);
HostReply GeneratePvv(const CommandContext& context, const RequestFields& request);
HostReply TranslatePinTpkToLmk(const CommandContext& context, const RequestFields& request);
HostReply TranslatePinZpkToLmk(const CommandContext& context, const RequestFields& request);
HostReply TranslatePinLmkToZpk(const CommandContext& context, const RequestFields& request);

} // namespace hsmsim::commands

#endif
