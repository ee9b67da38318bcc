// Whether the command line gave an option, by its name: how a refusal of an
// option out of its mode or framing finds it.
#ifndef VAULTCHECK_CLI_OPTION_GIVEN_H
#define VAULTCHECK_CLI_OPTION_GIVEN_H

#include <string_view>

namespace CLI {
class App;
}

namespace vaultcheck::cli {

// False for an option not built.
bool Given(const CLI::App& app, std::string_view flag);

} // namespace vaultcheck::cli

#endif
