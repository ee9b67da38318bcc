#include "report/text/build_text.h"

#include "build_request/build_texts.h"
#include "field_rules.h"
#include "language.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;

// One line of a field: its name, what it takes, its values and when it is there.
std::string fieldLine(const TableField& field, const std::string& indent)
{
    std::string line = indent + field.name;
    line += std::string(field.name.size() < 24 ? 24 - field.name.size() : 1, ' ') + DescribeKind(field);
    if (!field.values.empty()) {
        line += "; " + SayFilled(help::kValues, {ListValues(field)});
    }
    if (field.byDefault) {
        line += "; " + SayFilled(help::kDefault, {*field.byDefault});
    }
    if (field.when) {
        line += "; " + SayFilled(help::kOnlyWhen, {DescribeCondition(*field.when)});
    }
    if (field.optional) {
        line += "; " + std::string(Say(help::kOptionalField));
    }
    return line + "\n";
}

} // namespace

std::string CommandListText(const CommandTable& table)
{
    std::string out;
    for (const auto& [code, command] : table.commands()) {
        out += code + "  " + command.name + (command.request ? "" : "  " + std::string(Say(help::kNoRequestLayout))) + "\n";
    }
    return out;
}

std::string CommandFieldsText(const HostCommand& command)
{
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
        out += "  " + (group.when ? SayFilled(help::kGroupWhen, {group.delimiter, DescribeCondition(*group.when)})
                                  : SayFilled(help::kOptionalGroup, {group.delimiter})) + "\n";
        for (const TableField& field : group.fields) {
            out += fieldLine(field, "    ");
        }
    }
    return out;
}


std::string BuiltRequestText(const BuiltRequest& request, const std::string&)
{
    return request.text + "\n";
}

} // namespace vaultcheck::cli
