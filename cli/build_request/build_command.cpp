#include "build_request/build_command.h"
#include "console/complaint.h"
#include "options/format_option.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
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

namespace vaultcheck::cli {

namespace {

using fieldrules::Said;

struct BuildOptions {
    std::string code;
    std::vector<std::string> fields;
    bool list = false;
    bool helpFields = false;
    OutputFormat format = OutputFormat::Text;
    std::string commandsFile;
};

std::string listed(const CommandTable& table, OutputFormat format)
{
    if (format == OutputFormat::Json) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& [code, command] : table.commands()) {
            out.push_back({{"code", code}, {"name", command.name}, {"request", command.request.has_value()}});
        }
        return out.dump(2) + "\n";
    }
    std::string out;
    for (const auto& [code, command] : table.commands()) {
        out += code + "  " + command.name + (command.request ? "" : "  " + std::string(Say(help::kNoRequestLayout))) + "\n";
    }
    return out;
}

// One line of a field: its name, what it takes, its values and when it is there.
std::string fieldLine(const TableField& field, const std::string& indent)
{
    std::string line = indent + field.name;
    line += std::string(field.name.size() < 24 ? 24 - field.name.size() : 1, ' ') + DescribeKind(field);
    if (!field.values.empty()) {
        line += "; " + Said(help::kValues, {ListValues(field)});
    }
    if (field.byDefault) {
        line += "; " + Said(help::kDefault, {*field.byDefault});
    }
    if (field.when) {
        line += "; " + Said(help::kOnlyWhen, {DescribeCondition(*field.when)});
    }
    if (field.optional) {
        line += "; " + std::string(Say(help::kOptionalField));
    }
    return line + "\n";
}

nlohmann::json fieldJson(const TableField& field)
{
    nlohmann::json out{{"name", field.name}, {"takes", DescribeKind(field)}};
    nlohmann::json values = nlohmann::json::array();
    for (const AllowedValue& value : field.values) {
        values.push_back({{"value", value.value}, {"meaning", value.meaning}});
    }
    if (!values.empty()) {
        out["values"] = values;
    }
    if (field.byDefault) {
        out["default"] = *field.byDefault;
    }
    if (field.when) {
        out["when"] = DescribeCondition(*field.when);
    }
    return out;
}

std::string fieldsOf(const HostCommand& command, OutputFormat format)
{
    if (format == OutputFormat::Json) {
        nlohmann::json fields = nlohmann::json::array();
        for (const TableField* field : GivableFields(command)) {
            fields.push_back(fieldJson(*field));
        }
        return nlohmann::json{{"code", command.code}, {"name", command.name}, {"fields", fields}}.dump(2) + "\n";
    }
    std::string out = command.code + "  " + command.name + "\n";
    if (!command.request) {
        return out + "  " + std::string(Say(help::kNoRequestLayout)) + "\n";
    }
    for (const LayoutItem& item : *command.request) {
        if (const auto* field = std::get_if<TableField>(&item)) {
            if (field->kind != FieldKind::Delimiter) {
                out += fieldLine(*field, "  ");
            }
            continue;
        }
        const auto& group = std::get<FieldGroup>(item);
        out += "  " + (group.when ? Said(help::kGroupWhen, {group.delimiter, DescribeCondition(*group.when)})
                                  : Said(help::kOptionalGroup, {group.delimiter})) + "\n";
        for (const TableField& field : group.fields) {
            out += fieldLine(field, "    ");
        }
    }
    return out;
}

std::string builtText(const BuiltRequest& request, const std::string& code, OutputFormat format)
{
    if (format == OutputFormat::Text) {
        return request.text + "\n";
    }
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& [name, value] : request.fields) {
        fields.push_back({{"name", name}, {"value", value}});
    }
    return nlohmann::json{{"command", code}, {"request", request.text}, {"fields", fields}}.dump(2) + "\n";
}

} // namespace

int RunBuildCommand(int argc, const char* const* argv)
{
    CLI::App app{std::string(Say(help::kBuildIntro)), "vaultcheck-cli build"};
    SpeakProcessLanguage(app, kProgram);
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    BuildOptions options;
    app.add_option("CODE", options.code, say(help::kBuildCode));
    app.add_option("FIELDS", options.fields, say(help::kBuildFields))->type_name("NAME=VALUE");
    app.add_flag("--list", options.list, say(help::kBuildList));
    app.add_flag("--help-fields", options.helpFields, say(help::kHelpFields));
    AddFormatOption(app, options.format, say(help::kBuildFormat));
    app.add_option("--commands", options.commandsFile, say(help::kBuildCommands))->check(FileName());
    try {
        app.parse(argc - 1, argv + 1);
        if (!options.list && options.code.empty()) {
            throw CLI::ValidationError("CODE", std::string(Say(help::kNeedsCode)));
        }
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    const std::optional<CommandTable> table = LoadCommandsFile(options.commandsFile);
    if (!table) {
        return kBadArguments;
    }
    if (options.list) {
        return Printed(listed(*table, options.format), 0);
    }
    if (options.helpFields) {
        const HostCommand* command = table->command(options.code);
        if (command == nullptr) {
            Complain(DescribeRefusal({options.code, FieldProblem::UnknownCommand, {}, {}, {}}));
            return kBadArguments;
        }
        return Printed(fieldsOf(*command, options.format), 0);
    }
    const std::optional<BuiltRequest> built = BuildFromArguments(*table, options.code, options.fields);
    if (!built) {
        return kBadArguments;
    }
    return Printed(builtText(*built, options.code, options.format), 0);
}

} // namespace vaultcheck::cli
