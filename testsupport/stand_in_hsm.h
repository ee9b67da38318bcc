// The stand-in HSM as most tests run it in process: a listener for each
// framing on 127.0.0.1, ports chosen by the system, each found by its
// framing (Server::portOf). Tests that include this link hsmsim_core.
#ifndef VAULTCHECK_TESTSUPPORT_STAND_IN_HSM_H
#define VAULTCHECK_TESTSUPPORT_STAND_IN_HSM_H

#include "server.h"

namespace testsupport {

inline hsmsim::ServerConfig threeListeners(hsmsim::Fault fault = hsmsim::Fault::None, int racalHeader = 8)
{
    using vaultcheck::CommandType;
    hsmsim::ServerConfig config;
    config.listeners = {{{CommandType::Trx48, 0, 0}, "127.0.0.1", 0},
                        {{CommandType::Racal, racalHeader, 0}, "127.0.0.1", 0},
                        {{CommandType::Cpcc, 0, 0}, "127.0.0.1", 0}};
    config.fault = fault;
    return config;
}

} // namespace testsupport

#endif
