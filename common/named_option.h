// Command-line options that name one value of an enum, for vaultcheck-cli
// and hsmsim alike: the help shows the names and the default by its name,
// never the enum's numbers, and a refusal is worded by the check given.
#ifndef VAULTCHECK_NAMED_OPTION_H
#define VAULTCHECK_NAMED_OPTION_H

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "command_line_words.h"

namespace vaultcheck {

template <typename Enum> using OptionNames = std::vector<std::pair<std::string, Enum>>;

// Exactly the names, as given, refused in the process's language.
template <typename Enum> CLI::Validator OneOfNames(const OptionNames<Enum>& names)
{
    std::vector<std::string> spellings;
    for (const auto& entry : names) {
        spellings.push_back(entry.first);
    }
    return OneOf(std::move(spellings));
}

// CheckedTransformer turns the name into the value, but would also take the
// value's number and word its refusal its own way; check, run ahead of it,
// lets through only what the option takes and refuses the rest in the
// program's own words. The field's value before parsing shows as the
// default, by its name.
template <typename Enum>
CLI::Option* AddNamedOption(CLI::App& app, const std::string& flag, Enum& field, const OptionNames<Enum>& names,
                            CLI::Validator check, const std::string& help)
{
    // Any case here: check decides which spellings pass.
    CLI::Validator toValue = CLI::CheckedTransformer(names, CLI::ignore_case);
    toValue.description(""); // help shows check's description alone
    const auto shown =
        std::find_if(names.begin(), names.end(), [&](const auto& entry) { return entry.second == field; });
    // transform() puts each validator first: check runs, then toValue.
    return app.add_option(flag, field, help)
        ->type_name("TEXT")
        ->default_str(shown == names.end() ? std::string() : shown->first)
        ->transform(toValue)
        ->transform(std::move(check));
}

} // namespace vaultcheck

#endif
