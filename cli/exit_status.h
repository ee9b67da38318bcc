// The command line's own exit statuses; those of an exchange come from the
// outcome table.
#ifndef VAULTCHECK_CLI_EXIT_STATUS_H
#define VAULTCHECK_CLI_EXIT_STATUS_H

namespace vaultcheck::cli {

inline constexpr int kBadArguments = 1;
inline constexpr int kLoadHadFailures = 4;
inline constexpr int kOutputNotWritten = 7;
// The run did not meet what was asked of it: a reply that missed its
// expectations, a suite step that failed, a rate below its floor.
inline constexpr int kNotAsAsked = 8;
inline constexpr int kRateBelowMinimum = kNotAsAsked;
inline constexpr int kUnexpectedReply = kNotAsAsked;

} // namespace vaultcheck::cli

#endif
