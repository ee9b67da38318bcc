// How the RACAL listener answers, from the command line: host commands
// computed under the LMK (the test LMK by default, --lmk another), or, with
// --echo or in a build without cryptography, today's echo.
#ifndef HSMSIM_COMMAND_SETUP_H
#define HSMSIM_COMMAND_SETUP_H

#include <memory>
#include <optional>
#include <string>

#include "options.h"
#include "protocol.h"

namespace hsmsim {

struct CommandSetup {
    std::shared_ptr<const HostCommandAnswerer> commands; // none: echo
    std::string notice; // what hsmsim says at start: the LMK's check value, or that it echoes
};

// None (the reason said on standard error) when the LMK file or the
// commands file cannot be used.
std::optional<CommandSetup> SetUpCommands(const Options& options);

} // namespace hsmsim

#endif
