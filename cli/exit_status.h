// The command line's own exit statuses; those of an exchange come from the
// outcome table.
#ifndef VAULTCHECK_CLI_EXIT_STATUS_H
#define VAULTCHECK_CLI_EXIT_STATUS_H

namespace vaultcheck::cli {

inline constexpr int kBadArguments = 1;
inline constexpr int kLoadHadFailures = 4;
inline constexpr int kOutputNotWritten = 7;
inline constexpr int kRateBelowMinimum = 8;

} // namespace vaultcheck::cli

#endif
