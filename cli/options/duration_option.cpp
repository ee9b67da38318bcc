/*
 * Registers a time option whose text goes through SecondsIn twice. The check runs first and
 * refuses text that is no duration or lies outside range; CLI11 calls the callback only once that
 * has passed, so value_or(0) there does not turn bad text into 0.
 */
#include "options/duration_option.h"

#include <optional>
#include <utility>

#include "options/cli_help_texts.h"
#include "options/duration_text.h"
#include "field_rules.h"

namespace vaultcheck::cli {

CLI::Option* AddDurationOption(CLI::App& app, const std::string& flag, std::function<void(double)> take,
                               DurationRange range, const std::string& help)
{
    return app
        .add_option_function<std::string>(
            flag, [take = std::move(take)](const std::string& text) { take(SecondsIn(text).value_or(0)); },
            help)
        ->type_name("DURATION")
        ->check(CLI::Validator(
            [range](const std::string& text) -> std::string {
                const std::optional<double> seconds = SecondsIn(text);
                if (!seconds) {
                    return vaultcheck::SayFilled(help::kNotDuration, {text});
                }
                // Both ends are allowed: with least at 0, a plain 0 passes.
                if (*seconds < range.least || *seconds > range.most) {
                    return vaultcheck::SayFilled(help::kDurationRange, {Say(range.shown), text});
                }
                return {};
            },
            ""));
}

} // namespace vaultcheck::cli
