// A moment as RFC 3339 text in UTC, to the millisecond, for reports read by
// other tools: 2026-12-15T19:16:31.250Z.
#ifndef VAULTCHECK_CLI_UTC_TIME_H
#define VAULTCHECK_CLI_UTC_TIME_H

#include <chrono>
#include <string>

namespace vaultcheck::cli {

std::string Rfc3339Utc(std::chrono::system_clock::time_point moment);

} // namespace vaultcheck::cli

#endif
