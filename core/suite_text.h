// A suite from plain text: one request a line, each a step with the same
// expectations (the command line's); blank lines are skipped.
#ifndef VAULTCHECK_SUITE_TEXT_H
#define VAULTCHECK_SUITE_TEXT_H

#include <string>
#include <variant>

#include "suite.h"

namespace vaultcheck {

std::variant<Suite, SuiteError> ParseRequestLines(const std::string& text, const Expectations& expect);

// A file's text, or why it cannot be had: a file above kMaxSuiteBytes is
// refused unread. "-" reads standard input up to the same limit.
std::variant<std::string, SuiteError> ReadSuiteFile(const std::string& path);

} // namespace vaultcheck

#endif
