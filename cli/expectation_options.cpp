#include "expectation_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

namespace vaultcheck::cli {

void AddExpectationOptions(CLI::App& app, std::vector<std::string>& errorCodes, std::string& replyPattern)
{
    app.add_option("--expect-error", errorCodes,
                   "RACAL: the reply's error code must be one of these (repeat the option or list them\n"
                   "with commas: 00,01); a reply with another is unexpected (exit 8)")
        ->type_name("CODE")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& code) {
                return code.size() == 2 ? std::string() : "an error code is two characters: " + code;
            },
            "CODE"));
    app.add_option("--expect-reply", replyPattern,
                   "The reply as printed (hex for TRX48 and CPCC) must contain a match of this\n"
                   "ECMAScript regular expression (anchor it with ^ and $ for the whole reply)")
        ->type_name("REGEX")
        ->check(CLI::Validator(
            [](const std::string& source) {
                std::string why;
                return CompilePattern(source, &why) ? std::string() : "not a regular expression (" + why + "): " + source;
            },
            "REGEX"));
}

Expectations ExpectationsOf(const std::vector<std::string>& errorCodes, const std::string& replyPattern)
{
    Expectations expect;
    expect.errorCodes = errorCodes;
    if (!replyPattern.empty()) {
        // Compiled anew, as the validator kept only the verdict. An empty pattern leaves reply
        // unset.
        expect.reply = CompilePattern(replyPattern);
    }
    return expect;
}

bool UnexpectedLimit::allows(std::uint64_t unexpected, std::uint64_t replies) const
{
    if (percent) {
        // Multiplied out instead of divided, so zero replies need no special case. At 1% of 250
        // replies, 2 unexpected pass (200 <= 250) and 3 do not (300 > 250).
        return static_cast<double>(unexpected) * 100.0 <= *percent * static_cast<double>(replies);
    }
    return unexpected <= count;
}

std::optional<UnexpectedLimit> UnexpectedLimitOf(const std::string& text)
{
    UnexpectedLimit limit;
    if (!text.empty() && text.back() == '%') {
        double percent = 0;
        const char* end = text.data() + text.size() - 1;
        const auto [at, error] = std::from_chars(text.data(), end, percent);
        // from_chars also reads "inf" and "nan", and nan would slip past both range comparisons. A
        // lone "%" fails as having no number.
        if (error != std::errc() || at != end || !std::isfinite(percent) || percent < 0 || percent > 100) {
            return std::nullopt;
        }
        limit.percent = percent;
        return limit;
    }
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, limit.count);
    // A sign, a trailing character or a count beyond 64 bits is refused, and so is empty text.
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return limit;
}

} // namespace vaultcheck::cli
