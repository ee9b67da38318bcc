// What a load run was asked for, beside its report: the JSON report repeats
// it, so that a report read later, or beside another, says what it
// measured, and the plot's title names it.
#ifndef VAULTCHECK_CLI_LOAD_SETUP_H
#define VAULTCHECK_CLI_LOAD_SETUP_H

#include <chrono>
#include <cstdint>
#include <string>

#include "command_type.h"
#include "load_run.h"

namespace vaultcheck {

struct LoadSetup {
    std::string address;
    std::int32_t port = 0;
    CommandType type = CommandType::Trx48;
    std::int32_t headerLength = 0;
    std::int32_t trailerLength = 0;
    LoadOptions options;
    std::chrono::milliseconds replyLimit{0};
    bool tls = false;
    double minRateRatio = 0; // 0: none set

    // Below this share of the requested rate the report warns.
    double warningRatio() const { return minRateRatio > 0 ? minRateRatio : kRateShortfallRatio; }
};

} // namespace vaultcheck

#endif
