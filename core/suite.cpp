/*
 * Answers two questions from a suite's steps alone: whether running it needs replies decoded or
 * requests built from fields, and whether each ${name} can be filled when its step comes. The
 * second check walks the steps in run order with a growing set of captured names, taking the
 * references out of each text with VariablesIn.
 */
#include "suite.h"

#include <set>

namespace vaultcheck {

bool Suite::needsDecoding() const
{
    for (const SuiteStep& step : steps) {
        // A step built from fields needs the commands file as much.
        if (step.expect.needsDecoding() || !step.command.empty() || !step.volatileFields.empty()) {
            return true;
        }
        // A capture by pattern needs no decoding; one by field does.
        for (const Capture& capture : step.captures) {
            if (capture.field) {
                return true;
            }
        }
    }
    return false;
}

std::vector<std::string> VariablesIn(const std::string& text)
{
    std::vector<std::string> names;
    // The search resumes just past "${", not past the brace, so "${a${b}" yields "a${b" and then
    // "b".
    for (std::size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at + 2)) {
        const std::size_t end = text.find('}', at + 2);
        if (end == std::string::npos) {
            break;
        }
        names.push_back(text.substr(at + 2, end - at - 2));
    }
    return names;
}

std::optional<SuiteError> CheckVariables(const Suite& suite)
{
    std::set<std::string> captured;
    for (const SuiteStep& step : suite.steps) {
        // A variable is placed at the value that uses it.
        const auto unknown = [&](const std::string& text, FilePlace at) -> std::optional<SuiteError> {
            for (const std::string& name : VariablesIn(text)) {
                // Outside a counted step, i must have been captured like any other name.
                const bool counter = name == "i" && step.counted;
                if (!counter && captured.count(name) == 0) {
                    return at.line > 0 ? SuiteError{SuiteProblem::UnknownVariable, name, at.line, at.column}
                                       : SuiteError{SuiteProblem::UnknownVariable, name, step.line, 0};
                }
            }
            return std::nullopt;
        };
        // Request bytes go out as they are, so a "${" in them is data.
        if (auto error = step.requestBytes ? std::nullopt : unknown(step.request, step.requestAt)) {
            return error;
        }
        for (std::size_t f = 0; f < step.fields.size(); ++f) {
            if (auto error = unknown(step.fields[f].second, f < step.fieldsAt.size() ? step.fieldsAt[f] : FilePlace{})) {
                return error;
            }
        }
        if (step.headerText) {
            if (auto error = unknown(*step.headerText, step.headerTextAt)) {
                return error;
            }
        }
        // Added after the step's own texts are checked, so a step cannot use what it captures
        // itself.
        for (const Capture& capture : step.captures) {
            captured.insert(capture.variable);
        }
    }
    return std::nullopt;
}

} // namespace vaultcheck
