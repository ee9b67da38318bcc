/*
 * Runs an exchange command line from parse to exit status: the parsed options are checked into
 * inputs, and both go to either the load run or the single exchange.
 */
#include "exchange/exchange_command.h"

#include <variant>

#include "exchange/checked_inputs.h"
#include "exchange_trace.h"
#include "exit_status.h"
#include "load/load.h"
#include "options/cli_options.h"
#include "single/single.h"
#include "subcommands.h"

namespace vaultcheck::cli {

int RunExchangeCommand(int argc, const char* const* argv)
{
    // A single exchange's trace counts from here.
    const auto began = TraceClock::now();
    const auto parsed = ParseOptions(argc, argv, SubcommandsHelp());
    // An int here means the parse has already settled the run's status.
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Options& options = std::get<Options>(parsed);
    const auto inputs = CheckedInputs(options);
    if (!inputs) {
        return kBadArguments;
    }
    return options.loadMode() ? RunLoadMode(options, *inputs) : RunSingle(options, *inputs, began);
}

} // namespace vaultcheck::cli
