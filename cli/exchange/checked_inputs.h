// The options as an exchange takes them, checked as the dialog checks its
// fields: the address, then the integer fields and the request in the
// dialog's order with its prompts, then the TLS files.
#ifndef VAULTCHECK_CLI_CHECKED_INPUTS_H
#define VAULTCHECK_CLI_CHECKED_INPUTS_H

#include <optional>

#include "options/cli_options.h"
#include "exchange.h"

namespace vaultcheck::cli {

// Reads standard input for a request of -. Nothing when a check fails;
// its prompt is then on standard error.
std::optional<ExchangeInputs> CheckedInputs(const Options& options);

} // namespace vaultcheck::cli

#endif
