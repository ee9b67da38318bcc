/*
 * Builds --format and --report from the rows of kFormats, picked by outlet. --format is checked
 * against its names during parsing, while --report only collects two words, which ReportFileOf has
 * to check and turn into a path afterwards.
 */
#include "options/format_option.h"

#include <CLI/CLI.hpp>

#include "field_rules.h"
#include "run/run_help_texts.h"

namespace vaultcheck::cli {

OptionNames<OutputFormat> FormatNames(FormatOutlet outlet)
{
    OptionNames<OutputFormat> names;
    for (const FormatRow& row : kFormats) {
        if (row.outlet == outlet) {
            names.emplace_back(std::string(row.name), row.format);
        }
    }
    return names;
}

CLI::Option* AddFormatOption(CLI::App& app, OutputFormat& format, const std::string& help)
{
    const OptionNames<OutputFormat> names = FormatNames(FormatOutlet::StandardOutput);
    return AddNamedOption(app, std::string(kFormatFlag), format, names, OneOfNames(names), help);
}

CLI::Option* AddReportOption(CLI::App& app, std::vector<std::string>& words, const std::string& help)
{
    // CLI11 refuses a lone word because of expected(2), which is why ReportFileOf may read
    // words[1] as soon as words is not empty.
    return app.add_option(std::string(kReportFlag), words, help)
        ->expected(2)
        ->type_name(FormatNamesJoined(FormatOutlet::Report) + " FILE");
}

std::string ReportFileOf(const std::vector<std::string>& words)
{
    if (words.empty()) {
        return {};
    }
    if (!FormatNamed(words[0], FormatOutlet::Report)) {
        throw CLI::ValidationError(std::string(kReportFlag), vaultcheck::SayFilled(help::kNotJunit, {words[0]}));
    }
    return words[1];
}

} // namespace vaultcheck::cli
