// What the command line prints on standard output goes out whole, or the
// run says why it could not and ends with its own status.
#ifndef VAULTCHECK_CLI_STANDARD_OUTPUT_H
#define VAULTCHECK_CLI_STANDARD_OUTPUT_H

#include <string_view>

namespace vaultcheck::cli {

// status once text is written; kOutputNotWritten, with the reason on
// standard error, when it is not.
int Printed(std::string_view text, int status);

} // namespace vaultcheck::cli

#endif
