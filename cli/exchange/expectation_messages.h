// What a reply that missed its expectations is told as, in the process's
// language: what was expected and what came, with the error code's
// meaning when the commands file knows it.
#ifndef VAULTCHECK_CLI_EXPECTATION_MESSAGES_H
#define VAULTCHECK_CLI_EXPECTATION_MESSAGES_H

#include <optional>
#include <string>

#include "command_table.h"
#include "expectations.h"

namespace vaultcheck::cli {

// Bytes the HSM sent, as a message of ours may carry them: control and
// non-printable bytes escaped, so none can act on the terminal that shows
// the message or the report it is kept in.
std::string PeerTextInMessage(const std::string& bytes);

// table: for error meanings; may be null. What came is escaped.
std::string DescribeMiss(const ExpectationMiss& miss, const CommandTable* table);

// The commands file for meanings: the installed one, or nothing when it
// cannot be read (messages then go without meanings).
std::optional<CommandTable> MeaningsTable(const std::string& commandsFile);

// "unexpected reply: " before DescribeMiss, for the single exchange.
std::string UnexpectedReplyMessage(const ExpectationMiss& miss, const CommandTable* table);

} // namespace vaultcheck::cli

#endif
