// vaultcheck-cli: the Test dialog's exchange from a shell, with the same
// field checks, prompts and reply texts.
#include <string_view>

#include "console/console.h"
#include "console/standard_output.h"
#include "subcommands.h"
#include "version_text.h"

int main(int argc, char** argv)
{
    namespace cli = vaultcheck::cli;
    // A reader that has gone is a failed write (status 7), not a silent death.
    vaultcheck::console::PrepareStandardStreams();
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        // Asked for on its own, it needs no options built.
        return cli::Printed(vaultcheck::VersionText("vaultcheck-cli") + "\n", 0);
    }
    return cli::ChosenSubcommand(argc, argv).run(argc, argv);
}
