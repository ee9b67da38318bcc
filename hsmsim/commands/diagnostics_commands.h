// Diagnostics: NC (the LMK's check value and the firmware number), NO (the
// status) and B2 (the data sent back).
#ifndef HSMSIM_COMMANDS_DIAGNOSTICS_COMMANDS_H
#define HSMSIM_COMMANDS_DIAGNOSTICS_COMMANDS_H

#include "command_context.h"

namespace hsmsim::commands {

HostReply PerformDiagnostics(const CommandContext& context, const RequestFields& request);
HostReply ReportStatus(const CommandContext& context, const RequestFields& request);
HostReply Echo(const CommandContext& context, const RequestFields& request);

} // namespace hsmsim::commands

#endif
