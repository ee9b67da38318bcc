/*
 * Turns compare's arguments into a CompareOptions, or into an exit status when parsing ends the
 * command. The suite, side A's target and the shared settings go to options.a, and what starts
 * with --against describes B. Options with a callback set their field when the command line holds
 * them, so one left out stays unset. Checks run while CLI11 parses, and the report's words become
 * a file name after that.
 */
#include "compare/compare_options.h"
#include "console/complaint.h"
#include "options/format_option.h"

#include <CLI/CLI.hpp>

#include "options/cli_help_texts.h"
#include "command_line_words.h"
#include "compare/compare_texts.h"
#include "exit_status.h"
#include "field_rules.h"
#include "named_option.h"
#include "run/run_help_texts.h"

namespace vaultcheck::cli {

std::variant<CompareOptions, int> ParseCompareOptions(int argc, const char* const* argv)
{
    // The help's words only for the help.
    const OptionWords say(HelpAsked(argc, argv));
    CLI::App app{say(compare::kIntro), "vaultcheck-cli compare"};
    SpeakProcessLanguage(app, kProgram);
    CompareOptions options;
    // Many options below write straight into this through the reference, so options must stay in
    // place until app.parse is done.
    RunOptions& a = options.a;
    app.add_option("SUITE", a.suite, say(help::kSuite))->required();
    AddTargetOptions(app, a, {}, say);
    app.add_option_function<std::string>(
           "--header-text", [&options](const std::string& text) { options.headerTextA = text; }, say(compare::kHeaderTextA))
        ->type_name("TEXT");
    // B's options come from the same function as A's but fill their own RunOptions, so neither
    // side overwrites the other.
    AddTargetOptions(app, options.b, {"against", compare::kForB, compare::kAgainst, compare::kAgainstTls}, say);
    // The help is A's text inside kForB: "For B: RACAL: the header's bytes, ...". It is only put
    // together when help is asked for.
    app.add_option_function<std::string>(
           "--against-header-text", [&options](const std::string& text) { options.headerTextB = text; },
           say.helpAsked() ? vaultcheck::SayFilled(compare::kForB, {say(compare::kHeaderTextA)}) : std::string())
        ->type_name("TEXT");
    app.add_option("--against-target", options.againstTarget, say(compare::kAgainstTarget))
        ->type_name("FILE")
        ->check(FileName());
    // The check runs before the callback, so a name that gives no type is refused before a.type is
    // set.
    app.add_option_function<std::string>(
           "--type", [&a](const std::string& name) { a.type = CommandTypeNamed(name); }, say(help::kType))
        ->check(CLI::Validator(
            [](const std::string& value) {
                return CommandTypeNamed(value) ? std::string() : vaultcheck::SayFilled(help::kNotCommandType, {value});
            },
            "trx48|racal|cpcc"));
    app.add_option("--repeat", options.repeat, say(compare::kRepeat))->type_name("N")->check(IntegerIn(1, 100000));
    app.add_option_function<double>(
           "--max-slowdown", [&options](double ratio) { options.maxSlowdown = ratio; }, say(compare::kMaxSlowdown))
        ->type_name("R")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // std::stod throws on text without a number and on one out of range. Both get the
                // message that 0, -1 and nan get by failing the comparison.
                try {
                    return std::stod(value) > 0 ? std::string() : vaultcheck::SayFilled(compare::kNotRatio, {value});
                } catch (const std::exception&) {
                    return vaultcheck::SayFilled(compare::kNotRatio, {value});
                }
            },
            "R"));
    AddFormatOption(app, a.format, say(compare::kFormat));
    std::vector<std::string> report;
    AddReportOption(app, report, say(compare::kReport));
    app.add_option("--plot", options.plotFile, say(compare::kPlot))->type_name("FILE")->check(FileName());
    app.add_flag("--recorded", options.recorded, say(compare::kRecorded));
    app.add_option("--commands", a.commandsFile, say(compare::kCommands))->check(FileName());
    try {
        app.parse(argc - 1, argv + 1);
        // Inside the try, so a CLI::ParseError from here would end the command as one from the
        // parser does.
        a.junitFile = ReportFileOf(report);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for --help too, with code 0. Its other codes, such as the one for a missing
        // SUITE, all become kBadArguments.
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    return options;
}

} // namespace vaultcheck::cli
