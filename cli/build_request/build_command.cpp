/*
 * Turns the arguments of the build subcommand into one printed result: the list of commands, the
 * fields of one command, or a request built from NAME=VALUE fields. Control runs from parsing to
 * loading the command table, which all three results read, and then to the first result that was
 * asked for. A renderer table per result picks the text or JSON function by the chosen format.
 * Refused input ends in kBadArguments, and otherwise the status comes from Printed.
 */
#include "build_request/build_command.h"
#include "console/complaint.h"
#include "options/format_option.h"
#include "options/option_words.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "build_request/build_texts.h"
#include "options/cli_options.h"
#include "command_line_words.h"
#include "exit_status.h"
#include "exchange/field_arguments.h"
#include "field_rules.h"
#include "named_option.h"
#include "console/standard_output.h"
#include "report/json/build_json.h"
#include "report/text/build_text.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;

// An empty code stands for no CODE given, which is what the check after parsing relies on.
struct BuildOptions {
    std::string code;
    std::vector<std::string> fields;
    bool list = false;
    bool helpFields = false;
    OutputFormat format = OutputFormat::Text;
    std::string commandsFile;
};

// Each result of build, a renderer a format.
constexpr Renderer<std::string (*)(const CommandTable&)> kListings[] = {
    {OutputFormat::Text, CommandListText}, {OutputFormat::Json, CommandListJson}};
constexpr Renderer<std::string (*)(const HostCommand&)> kFieldListings[] = {
    {OutputFormat::Text, CommandFieldsText}, {OutputFormat::Json, CommandFieldsJson}};
constexpr Renderer<std::string (*)(const BuiltRequest&, const std::string&)> kBuiltRequests[] = {
    {OutputFormat::Text, BuiltRequestText}, {OutputFormat::Json, BuiltRequestJson}};

} // namespace

int RunBuildCommand(int argc, const char* const* argv)
{
    // The help's words only for the help.
    const OptionWords say(HelpAsked(argc, argv));
    CLI::App app{say(help::kBuildIntro), "vaultcheck-cli build"};
    SpeakProcessLanguage(app, kProgram);
    BuildOptions options;
    app.add_option("CODE", options.code, say(help::kBuildCode));
    app.add_option("FIELDS", options.fields, say(help::kBuildFields))->type_name("NAME=VALUE");
    app.add_flag("--list", options.list, say(help::kBuildList));
    app.add_flag("--help-fields", options.helpFields, say(help::kHelpFields));
    AddFormatOption(app, options.format, say(help::kBuildFormat));
    app.add_option("--commands", options.commandsFile, say(help::kBuildCommands))->check(FileName());
    try {
        // Dropping the first argument puts "build" in the program name's place, which CLI11 skips.
        // For "vaultcheck-cli build CA" argc is 3, and the parser gets 2 words and reads CA as
        // CODE.
        app.parse(argc - 1, argv + 1);
        // CODE is not marked required because --list does without it. Throwing inside the try
        // block sends this refusal down the same path as CLI11's own errors.
        if (!options.list && options.code.empty()) {
            throw CLI::ValidationError("CODE", std::string(Say(help::kNeedsCode)));
        }
    } catch (const CLI::ParseError& error) {
        // CLI11 reports help as a ParseError too, with exit code 0; its various nonzero codes are
        // folded into kBadArguments.
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    const std::optional<CommandTable> table = LoadCommandsFile(options.commandsFile);
    if (!table) {
        return kBadArguments;
    }
    // The order sets the precedence: --list wins over --help-fields, and both ignore any FIELDS
    // given.
    if (options.list) {
        return Printed(RendererFor(kListings, options.format)(*table), 0);
    }
    if (options.helpFields) {
        const HostCommand* command = table->command(options.code);
        if (command == nullptr) {
            Complain(DescribeRefusal({options.code, FieldProblem::UnknownCommand, {}, {}, {}}));
            return kBadArguments;
        }
        return Printed(RendererFor(kFieldListings, options.format)(*command), 0);
    }
    const std::optional<BuiltRequest> built = BuildFromArguments(*table, options.code, options.fields);
    if (!built) {
        return kBadArguments;
    }
    return Printed(RendererFor(kBuiltRequests, options.format)(*built, options.code), 0);
}

} // namespace vaultcheck::cli
