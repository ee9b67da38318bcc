#include "diagnostics_commands.h"

#include "protocol.h"

namespace hsmsim::commands {

namespace {

// NO's status data, the same for both modes: the I/O buffer's size code
// (4: 4,096 bytes, the largest request taken), the Ethernet type (1), the
// TCP sockets (64) and the firmware number.
constexpr std::string_view kBufferSizeCode = "4";
constexpr std::string_view kEthernetType = "1";
constexpr std::string_view kTcpSockets = "64";

} // namespace

HostReply PerformDiagnostics(const CommandContext& context, const RequestFields&)
{
    return {
        HostError::None,
        {{"LMK check value", std::string(context.lmkCheckValue)}, {"Firmware number", std::string(kFirmwareNumber)}}};
}

HostReply ReportStatus(const CommandContext&, const RequestFields&)
{
    std::string status;
    status.append(kBufferSizeCode).append(kEthernetType).append(kTcpSockets).append(kFirmwareNumber);
    return {HostError::None, {{"Status data", status}}};
}

HostReply Echo(const CommandContext&, const RequestFields& request)
{
    return {HostError::None, {{"data", request["data"]}}};
}

} // namespace hsmsim::commands
