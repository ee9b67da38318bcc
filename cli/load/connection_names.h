// How the command line names the load run's connection modes: the
// --connection values, and the report's "connection" in JSON, so what the
// operator asked for reads back the same.
#ifndef VAULTCHECK_CLI_CONNECTION_NAMES_H
#define VAULTCHECK_CLI_CONNECTION_NAMES_H

#include <array>
#include <string_view>
#include <utility>

#include "load_run.h"

namespace vaultcheck::cli {

inline constexpr std::array<std::pair<std::string_view, Connection>, 2> kConnectionNames{{
    {"new", Connection::New},
    {"keep", Connection::Keep},
}};

constexpr std::string_view NameOf(Connection connection)
{
    for (const auto& [name, value] : kConnectionNames) {
        if (value == connection) {
            return name;
        }
    }
    return "?";
}

} // namespace vaultcheck::cli

#endif
