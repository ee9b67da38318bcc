/*
 * Turns the command table, one command's fields and a built request into indented JSON texts, each
 * ending in a newline. The field list goes through one helper that describes a single field; the
 * other two results are assembled directly.
 */
#include "report/json/build_json.h"

#include <nlohmann/json.hpp>

namespace vaultcheck::cli {

namespace {

// Writes name and takes for every field, but values, default and when only if the field has them,
// so a reader must treat a missing key as none.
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

} // namespace

std::string CommandListJson(const CommandTable& table)
{
    // Starting from an array makes an empty table print as [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [code, command] : table.commands()) {
        // The request key is a boolean: it says whether the command has a request in the table,
        // not what is in it.
        out.push_back({{"code", code}, {"name", command.name}, {"request", command.request.has_value()}});
    }
    return out.dump(2) + "\n";
}

std::string CommandFieldsJson(const HostCommand& command)
{
    nlohmann::json fields = nlohmann::json::array();
    for (const TableField* field : GivableFields(command)) {
        fields.push_back(fieldJson(*field));
    }
    return nlohmann::json{{"code", command.code}, {"name", command.name}, {"fields", fields}}.dump(2) + "\n";
}

std::string BuiltRequestJson(const BuiltRequest& request, const std::string& code)
{
    // An array of name and value pairs keeps the order of the fields and any repeated name, which
    // an object keyed by name would not.
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& [name, value] : request.fields) {
        fields.push_back({{"name", name}, {"value", value}});
    }
    return nlohmann::json{{"command", code}, {"request", request.text}, {"fields", fields}}.dump(2) + "\n";
}


} // namespace vaultcheck::cli
