// vaultcheck-cli: the Test dialog's exchange from a shell, with the same
// field checks, prompts and reply texts.
#include <string_view>
#include <variant>

#include "exchange/checked_inputs.h"
#include "options/cli_options.h"
#include "console/console.h"
#include "exit_status.h"
#include "load/load.h"
#include "single/single.h"
#include "console/standard_output.h"
#include "subcommands.h"
#include "version_text.h"

int main(int argc, char** argv)
{
    namespace cli = vaultcheck::cli;
    const auto began = vaultcheck::TraceClock::now();
    // A reader that has gone is a failed write (status 7), not a silent death.
    vaultcheck::console::PrepareStandardStreams();
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        // Asked for on its own, it needs no options built.
        return cli::Printed(vaultcheck::VersionText("vaultcheck-cli") + "\n", 0);
    }
    if (argc > 1) {
        if (const cli::Subcommand* subcommand = cli::SubcommandNamed(argv[1])) {
            return subcommand->run(argc, argv);
        }
    }

    const auto parsed = cli::ParseOptions(argc, argv, cli::SubcommandsHelp());
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const cli::Options& options = std::get<cli::Options>(parsed);
    const auto inputs = cli::CheckedInputs(options);
    if (!inputs) {
        return cli::kBadArguments;
    }
    return options.loadMode() ? cli::RunLoadMode(options, *inputs) : cli::RunSingle(options, *inputs, began);
}
