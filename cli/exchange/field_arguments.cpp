#include "exchange/field_arguments.h"
#include "console/complaint.h"

#include <variant>

#include "build_request/build_texts.h"
#include "console/console.h"
#include "field_rules.h"
#include "console/terminal_text.h"

namespace vaultcheck::cli {

namespace {

// A refusal quotes what was typed: escaped for a terminal, as it is for a file.
std::string forErrors(const std::string& text)
{
    return console::IsTerminal(console::kError) ? EscapeForTerminal(text, console::TerminalIsUtf8()) : text;
}

} // namespace

std::optional<CommandTable> LoadCommandsFile(const std::string& path)
{
    auto loaded = CommandTable::Load(path.empty() ? DefaultCommandsPath() : path);
    if (const auto* error = std::get_if<TableError>(&loaded)) {
        Complain(error->message);
        return std::nullopt;
    }
    return std::get<CommandTable>(std::move(loaded));
}

std::optional<BuiltRequest> BuildFromArguments(const CommandTable& table, const std::string& code,
                                               const std::vector<std::string>& arguments)
{
    FieldValues given;
    for (const std::string& argument : arguments) {
        const auto equals = argument.find('=');
        if (equals == std::string::npos) {
            Complain(vaultcheck::SayFilled(help::kNotAField, {forErrors(argument)}));
            return std::nullopt;
        }
        given.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    }
    auto built = BuildRequest(table, code, given);
    if (const auto* refusal = std::get_if<FieldRefusal>(&built)) {
        Complain(forErrors(DescribeRefusal(*refusal)));
        return std::nullopt;
    }
    return std::get<BuiltRequest>(std::move(built));
}

} // namespace vaultcheck::cli
