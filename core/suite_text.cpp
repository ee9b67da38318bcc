/*
 * Turns plain text into a suite, one step a line, and reads such text from a file or from standard
 * input. Both functions hand back either their result or a SuiteError, so a caller must look at
 * which one it holds. The parser runs CheckVariables last, over the finished suite.
 */
#include "suite_text.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "system_error_text.h"

namespace vaultcheck {

std::variant<Suite, SuiteError> ParseRequestLines(const std::string& text, const Expectations& expect)
{
    Suite suite;
    int line = 0;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string request = text.substr(from, end - from);
        from = end + 1;
        ++line;
        if (!request.empty() && request.back() == '\r') {
            request.pop_back();
        }
        if (request.empty()) {
            continue;
        }
        // Blank lines were skipped above, so they count as lines but not towards this limit.
        if (suite.steps.size() == kMaxSuiteSteps) {
            return SuiteError{SuiteProblem::TooManySteps, std::to_string(kMaxSuiteSteps), line, 1};
        }
        SuiteStep step;
        step.name = request;
        step.request = std::move(request);
        step.expect = expect;
        step.line = line;
        step.requestAt = {line, 1};
        suite.steps.push_back(std::move(step));
    }
    if (suite.steps.empty()) {
        return SuiteError{SuiteProblem::NoSteps, {}, 0, 0};
    }
    if (auto error = CheckVariables(suite)) {
        return *error;
    }
    return suite;
}

std::variant<std::string, SuiteError> ReadSuiteFile(const std::string& path)
{
    const bool standardInput = path == "-";
    // Standard input gets a deleter that does nothing, so it stays open for the rest of the
    // program.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(standardInput ? stdin : std::fopen(path.c_str(), "rb"),
                                                         standardInput ? [](std::FILE*) { return 0; } : &std::fclose);
    if (!file) {
        return SuiteError{SuiteProblem::Unreadable, SystemErrorText(errno), 0, 0};
    }
    // The one byte beyond the limit tells a file of exactly kMaxSuiteBytes from a larger one.
    std::string text(kMaxSuiteBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, file.get());
        if (n == 0) {
            break;
        }
        got += n;
    }
    if (std::ferror(file.get()) != 0) {
        return SuiteError{SuiteProblem::Unreadable, SystemErrorText(errno), 0, 0};
    }
    if (got > kMaxSuiteBytes) {
        return SuiteError{SuiteProblem::TooLarge, std::to_string(kMaxSuiteBytes), 0, 0};
    }
    text.resize(got);
    return text;
}

} // namespace vaultcheck
