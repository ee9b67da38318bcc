/*
 * Looks an option up without throwing, so a name never registered counts as not given.
 */
#include "options/option_given.h"

#include <CLI/CLI.hpp>
#include <string>

namespace vaultcheck::cli {

bool Given(const CLI::App& app, std::string_view flag)
{
    const CLI::Option* option = app.get_option_no_throw(std::string(flag));
    return option != nullptr && option->count() > 0;
}

} // namespace vaultcheck::cli
