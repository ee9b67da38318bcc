// The exchange inputs most tests send to the in-process stand-in HSM. Tests
// that include this link vaultcheck_core and hsmsim_core.
#ifndef VAULTCHECK_TESTSUPPORT_STAND_IN_INPUTS_H
#define VAULTCHECK_TESTSUPPORT_STAND_IN_INPUTS_H

#include "exchange.h"
#include "server.h"

namespace testsupport {

// A request to the listener of server serving type: RACAL's NC, or three bytes in hex,
// with the stand-in's header length.
inline vaultcheck::ExchangeInputs inputsFor(const hsmsim::Server& server, std::int32_t type)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.type = static_cast<vaultcheck::CommandType>(type);
    in.port = server.portOf(in.type);
    in.headerLength = 8;
    in.request = type == 1 ? "NC" : "0A0B0C";
    return in;
}

} // namespace testsupport

#endif
