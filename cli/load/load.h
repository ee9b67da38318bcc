// Load mode: the request over many exchanges, with a progress line on a
// terminal, then the run's report as text or one JSON object.
#ifndef VAULTCHECK_CLI_LOAD_H
#define VAULTCHECK_CLI_LOAD_H

#include "options/cli_options.h"
#include "exchange.h"

namespace vaultcheck::cli {

// The exit status of the report (LoadExitStatus), or kBadArguments when
// the run cannot be made as asked.
int RunLoadMode(const Options& options, const ExchangeInputs& inputs);

} // namespace vaultcheck::cli

#endif
