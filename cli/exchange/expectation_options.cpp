/*
 * Turns the expectation flags into values a run can test replies against. The parser's validators
 * refuse a bad code or pattern first, so the later conversion does not report errors. The limit on
 * unexpected replies is parsed separately, from text, into either a count or a percentage.
 */
#include "exchange/expectation_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "field_rules.h"
#include "run/run_help_texts.h"

namespace vaultcheck::cli {

void AddExpectationOptions(CLI::App& app, std::vector<std::string>& errorCodes, std::string& replyPattern,
                           const OptionWords& say)
{
    // One argument per flag, split at commas: "00,01" gives two codes, each checked alone, and a
    // word after it stays free for the positionals.
    app.add_option(std::string(kExpectErrorFlag), errorCodes, say(help::kExpectError))
        ->type_name("CODE")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& code) {
                return code.size() == 2 ? std::string() : vaultcheck::SayFilled(help::kNotErrorCode, {code});
            },
            "CODE"));
    app.add_option(std::string(kExpectReplyFlag), replyPattern, say(help::kExpectReply))
        ->type_name("REGEX")
        ->check(CLI::Validator(
            [](const std::string& source) {
                std::string why;
                return CompilePattern(source, &why) ? std::string()
                                                    : vaultcheck::SayFilled(help::kNotPattern, {why, PatternQuoted(source)});
            },
            "REGEX"));
}

Expectations ExpectationsOf(const std::vector<std::string>& errorCodes, const std::string& replyPattern)
{
    Expectations expect;
    expect.errorCodes = errorCodes;
    // An empty pattern means none was asked for, so reply stays unset.
    if (!replyPattern.empty()) {
        expect.reply = CompilePattern(replyPattern);
    }
    return expect;
}

bool UnexpectedLimit::allows(std::uint64_t unexpected, std::uint64_t replies) const
{
    // A percentage, when set, overrides count. Multiplying avoids dividing by zero replies: 1.5
    // percent of 200 allows 3 (300 <= 300) but not 4.
    if (percent) {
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
        // A bare "%" fails as an empty number, and "5x%" stops short of end. NaN would pass both
        // range comparisons, so isfinite has to catch it.
        if (error != std::errc() || at != end || !std::isfinite(percent) || percent < 0 || percent > 100) {
            return std::nullopt;
        }
        limit.percent = percent;
        return limit;
    }
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, limit.count);
    // An unsigned from_chars takes no sign, so "-1" is refused, as is a count too large for 64
    // bits.
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return limit;
}

} // namespace vaultcheck::cli
