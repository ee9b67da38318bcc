// A command's reply fields put in the order and lengths of its reply
// layout in the commands file, so the reply a reader decodes by that
// layout is the one the stand-in wrote by it.
#ifndef HSMSIM_COMMANDS_REPLY_LAYOUT_H
#define HSMSIM_COMMANDS_REPLY_LAYOUT_H

#include <string>

#include "command_table.h"
#include "field_check.h"

namespace hsmsim::commands {

// Appends the fields to out by the layout: each layout field the value of
// that name, an optional one left out when not given. When the layout
// does not fit the fields (a commands file that names them otherwise, or
// has no reply layout), they go in the command's own order.
void LayReply(const vaultcheck::HostCommand& command, const vaultcheck::FieldValues& fields, std::string& out);

} // namespace hsmsim::commands

#endif
