// --expect-error and --expect-reply, shared by the single exchange, load
// mode and run, and load mode's --max-unexpected.
#ifndef VAULTCHECK_CLI_EXPECTATION_OPTIONS_H
#define VAULTCHECK_CLI_EXPECTATION_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expectations.h"
#include "options/option_words.h"

namespace CLI {
class App;
}

namespace vaultcheck::cli {

inline constexpr std::string_view kExpectErrorFlag = "--expect-error";
inline constexpr std::string_view kExpectReplyFlag = "--expect-reply";

// Codes are two characters each, repeated or comma-separated; the pattern
// must compile.
void AddExpectationOptions(CLI::App& app, std::vector<std::string>& errorCodes, std::string& replyPattern,
                           const OptionWords& say);

// The options as expectations; the parser has checked them.
Expectations ExpectationsOf(const std::vector<std::string>& errorCodes, const std::string& replyPattern);

// --max-unexpected: a count, or a share of the replies in percent.
struct UnexpectedLimit {
    std::uint64_t count = 0;
    std::optional<double> percent;

    bool allows(std::uint64_t unexpected, std::uint64_t replies) const;
};

std::optional<UnexpectedLimit> UnexpectedLimitOf(const std::string& text);

} // namespace vaultcheck::cli

#endif
