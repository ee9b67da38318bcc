// A suite run as JUnit XML, which CI systems show as test results: one
// testcase per step, a repeated step's runs counted in it, a failure (with
// what was expected and what came) for each step that failed or was not
// run, and a skipped testcase for each step an interruption left unrun.
#ifndef VAULTCHECK_CLI_JUNIT_REPORT_H
#define VAULTCHECK_CLI_JUNIT_REPORT_H

#include <string>

#include "command_table.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

std::string JunitReport(const std::string& suiteName, const SuiteRun& run, const CommandTable* table);

// Text as XML 1.0 character data or an attribute value: markup characters
// as entities, bytes XML cannot carry as \xNN.
std::string XmlEscaped(const std::string& text);

} // namespace vaultcheck::cli

#endif
