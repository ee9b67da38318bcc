// Request text read back into its fields by its command's layout, the way
// an HSM reads it: the stand-in HSM answers from these fields, and a
// request that does not fit is refused with the field named and the error
// code an HSM answers with.
#ifndef VAULTCHECK_REQUEST_PARSER_H
#define VAULTCHECK_REQUEST_PARSER_H

#include <string_view>
#include <variant>

#include "command_table.h"
#include "field_check.h"

namespace vaultcheck {

struct ParsedRequest {
    const HostCommand* command = nullptr;
    FieldValues fields; // by the table's names, in order, delimiters left out
};

// request: the command code and what follows it (no header).
std::variant<ParsedRequest, FieldRefusal> ParseRequest(const CommandTable& table, std::string_view request);
// fields: what follows the command's code.
std::variant<FieldValues, FieldRefusal> ParseRequestFields(const HostCommand& command, std::string_view fields);

} // namespace vaultcheck

#endif
