// A request built from named fields by its command's layout: every field
// checked against its kind, length and allowed values, a length field
// counted, optional groups opened by their delimiter, before anything is
// sent. A request that does not fit is refused with the field named.
#ifndef VAULTCHECK_REQUEST_BUILDER_H
#define VAULTCHECK_REQUEST_BUILDER_H

#include <string>
#include <variant>

#include "command_table.h"
#include "field_check.h"

namespace vaultcheck {

struct BuiltRequest {
    std::string text;   // the command code and its fields, as sent
    FieldValues fields; // the fields placed, by the table's names, delimiters left out
};

// given: names as an operator types them (matched forgiving case, spaces,
// hyphens and underscores) and their values.
std::variant<BuiltRequest, FieldRefusal> BuildRequest(const HostCommand& command, const FieldValues& given);
std::variant<BuiltRequest, FieldRefusal> BuildRequest(const CommandTable& table, const std::string& code,
                                                      const FieldValues& given);

// The condition in words: "mode is 1", "key type code is FF or 99".
std::string DescribeCondition(const Condition& condition);

// Every field of the layout an operator may give, groups opened, in order.
std::vector<const TableField*> GivableFields(const HostCommand& command);

} // namespace vaultcheck

#endif
