// A suite from YAML text for a test; a text that does not load fails the
// test with its line and reason, and gives an empty suite.
#ifndef VAULTCHECK_TESTS_PARSED_SUITE_H
#define VAULTCHECK_TESTS_PARSED_SUITE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "suite.h"
#include "suite_yaml.h"

namespace testsupport {

inline vaultcheck::Suite ParsedSuite(const std::string& text)
{
    auto loaded = vaultcheck::ParseSuiteYaml(text);
    if (auto* error = std::get_if<vaultcheck::SuiteError>(&loaded)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->detail;
        return {};
    }
    return std::get<vaultcheck::Suite>(std::move(loaded));
}

} // namespace testsupport

#endif
