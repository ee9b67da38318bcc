// vaultcheck-cli's and hsmsim's command lines in the process's language:
// the parser's refusals reworded from one table, the help's own words
// (usage, groups, REQUIRED, Needs...) and the checks of numbers and names
// the options use, whose refusals are ours rather than the parser's.
#ifndef VAULTCHECK_COMMAND_LINE_WORDS_H
#define VAULTCHECK_COMMAND_LINE_WORDS_H

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language.h"

namespace vaultcheck {

// One kind of the parser's refusals: the parser's own English wording,
// with %1, %2 where its particulars stand, and ours in both languages
// with the same particulars.
struct ParserWording {
    std::string_view parser;
    Bilingual ours;
};

std::span<const ParserWording> ParserWordings();

// Help texts and the words around every refusal.
inline constexpr Bilingual kRunWithHelp{"用 --help 查看更多信息。", "Run with --help for more information."};
inline constexpr Bilingual kBadCommandLine{"命令行有误。", "Bad command line: %1"};
inline constexpr Bilingual kHelpFlag{"显示本帮助并退出", "Print this help message and exit"};
inline constexpr Bilingual kVersionFlag{"显示版本并退出", "Print the version and exit"};
inline constexpr Bilingual kOptionsGroup{"选项", "Options"};
// An option's refusal: %1 the option, %2 what is wrong with its value.
inline constexpr Bilingual kOptionRefused{"%1：%2", "%1: %2"};
inline constexpr Bilingual kNotInteger{"不是整数：%1", "not an integer: %1"};
inline constexpr Bilingual kNotNumber{"不是数：%1", "not a number: %1"};
inline constexpr Bilingual kNotInRange{"不在%1到%2之间：%3", "not from %1 to %2: %3"};
inline constexpr Bilingual kNotOneOf{"%2 不是 {%1} 之一", "%2 not in {%1}"};
inline constexpr Bilingual kNoSuchFile{"文件不存在：%1", "no such file: %1"};
inline constexpr Bilingual kEmptyFileName{"文件名为空", "an empty file name"};

// The help's own labels, as CLI::Formatter names them, and their words.
struct HelpLabel {
    std::string_view key;
    Bilingual words;
};

std::span<const HelpLabel> HelpLabels();

// The parser's refusal worded in language: the table's row that its text
// fits, filled with its particulars; kBadCommandLine when none fits.
std::string WordParserError(std::string_view parserText, Language language);

// Prepares app for the process's language: the help's labels, the help
// and version flags' descriptions (version: the text --version prints),
// the group of its options, and refusals worded by WordParserError with
// kRunWithHelp after them.
void SpeakProcessLanguage(CLI::App& app, std::string_view program);

// Checks whose refusals are worded in the process's language.
CLI::Validator IntegerIn(long long least, long long most);
CLI::Validator NumberIn(double least, double most);
CLI::Validator OneOf(std::vector<std::string> names);
CLI::Validator ExistingFile();
// A file's name where leaving the option out means "none" or "the usual
// one": an empty name would quietly mean the same, which the operator
// who typed the option did not ask for.
CLI::Validator FileName();

} // namespace vaultcheck

#endif
