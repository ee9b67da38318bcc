// A step's volatile fields: reply fields whose value changes from run to
// run, named as the commands file names its reply fields, and checked by
// the field's kind and length (FitsFieldKind) in place of a pattern.
#ifndef VAULTCHECK_SUITE_VOLATILE_H
#define VAULTCHECK_SUITE_VOLATILE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "suite.h"

namespace vaultcheck {

// The reply layout of the command a RACAL request (or a step's command)
// starts with; none when the table does not know one.
const std::vector<TableField>* ReplyLayoutOf(const CommandTable& table, std::string_view request);

// The command a step sends: its command, else its request's first two
// characters; empty when a variable stands there.
std::string StepCommandCode(const SuiteStep& step);

// Every volatile name of every step names a field of its command's reply;
// the first that does not, placed where it stands, else nothing.
std::optional<SuiteError> CheckVolatileFields(const Suite& suite, const CommandTable& table);

// Whether some step's command has a reply field that name names.
bool AnyReplyHas(const Suite& suite, const CommandTable& table, std::string_view name);

} // namespace vaultcheck

#endif
