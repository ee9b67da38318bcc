// One exchange, as the Test button makes it, with its reply printed as the
// dialog shows it (or as one JSON object), and RACAL replies decoded on
// request.
#ifndef VAULTCHECK_CLI_SINGLE_H
#define VAULTCHECK_CLI_SINGLE_H

#include "options/cli_options.h"
#include "exchange.h"
#include "exchange_trace.h"

namespace vaultcheck::cli {

// The outcome's exit status, or the command line's own when --decode
// cannot be done or the reply cannot be written.
int RunSingle(const Options& options, const ExchangeInputs& inputs, TraceClock::time_point runBegan);

} // namespace vaultcheck::cli

#endif
