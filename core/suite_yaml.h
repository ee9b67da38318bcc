// A suite from a YAML document (JSON is YAML too): a target map and a list
// of steps. Every key is checked: an unknown one, a value of the wrong
// type, a pattern that does not compile or a variable no earlier step
// captures is refused with its line and column.
#ifndef VAULTCHECK_SUITE_YAML_H
#define VAULTCHECK_SUITE_YAML_H

#include <string>
#include <variant>

#include "suite.h"

namespace vaultcheck {

std::variant<Suite, SuiteError> ParseSuiteYaml(const std::string& text);

// A document holding a suite's target: map alone (a second HSM's, beside
// the suite's own), checked as a suite's is.
std::variant<SuiteTarget, SuiteError> ParseTargetYaml(const std::string& text);

} // namespace vaultcheck

#endif
