// --format and --report, their names read from the format table
// (report/formats.h) by every subcommand that prints or writes a report.
#ifndef VAULTCHECK_CLI_FORMAT_OPTION_H
#define VAULTCHECK_CLI_FORMAT_OPTION_H

#include <string>
#include <vector>

#include "named_option.h"
#include "report/formats.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace vaultcheck::cli {

inline constexpr std::string_view kFormatFlag = "--format";
inline constexpr std::string_view kReportFlag = "--report";

// The formats that go to outlet, as AddNamedOption takes them.
OptionNames<OutputFormat> FormatNames(FormatOutlet outlet);

// --format: one of the formats printed on standard output into format.
CLI::Option* AddFormatOption(CLI::App& app, OutputFormat& format, const std::string& help);

// --report FORMAT FILE, read into words; ReportFileOf checks them once the
// command line is parsed.
CLI::Option* AddReportOption(CLI::App& app, std::vector<std::string>& words, const std::string& help);

// The FILE of --report FORMAT FILE (empty when not given), or a
// CLI::ValidationError naming --report when FORMAT is not a report's.
std::string ReportFileOf(const std::vector<std::string>& words);

} // namespace vaultcheck::cli

#endif
