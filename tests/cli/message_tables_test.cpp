// Every message table has both languages in every row, and the two carry
// the same particulars (%1, %2...), so neither language drops or invents
// one.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "build_request/build_texts.h"
#include "calc/calc_help_texts.h"
#include "compare/compare_texts.h"
#include "cause_texts.h"
#include "decode_texts.h"
#include "exchange/expectation_texts.h"
#include "passphrase_texts.h"
#include "report/text/trace_texts.h"
#include "options/cli_help_texts.h"
#include "cli_texts.h"
#include "command_line_words.h"
#include "command_table_texts.h"
#include "request_texts.h"
#include "hsmsim_texts.h"
#include "report/svg/plot_texts.h"
#include "prompts.h"
#include "run/run_help_texts.h"
#include "scoped_language.h"
#include "run/suite_messages.h"
#include "run/suite_run_texts.h"
#include "suite_texts.h"
#include "load/threshold_texts.h"
#include "result_messages.h"
#ifdef VAULTCHECK_PAYCRYPTO
#include "problems.h"
#endif
#include "system_error_text.h"

namespace vaultcheck {
namespace {

// Checks bilingual texts for gaps between their two languages. The digits of each text's
// placeholders are collected into a set, fault compares the two sets of a row and answers with a
// sentence or an empty string, and the table test runs it over the rows that tables gathers. The
// same fault is also given rows known to be bad, so a check that accepted everything would fail
// here. The remaining tests compare parser, system and suite error wordings with exact expected
// sentences.
std::set<char> placeholders(std::string_view text)
{
    // Being a set, it ignores order and repetition: "%2 of %1" equals "%1 of %2", since word order
    // may differ between the languages.
    std::set<char> found;
    // The bound is written i + 1 < size because size() - 1 would wrap round for an empty text; it
    // also keeps a trailing "%" from being read past the end.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // One digit is read, from 1 to 9: "%12" counts as particular 1, and "%0" is plain text.
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            found.insert(text[i + 1]);
        }
    }
    return found;
}

// What is wrong with row, or nothing.
std::string fault(const Bilingual& row)
{
    // Emptiness has to be tested by itself: a missing text and one without placeholders both give
    // an empty set, so {"", "reply"} would pass the comparison below.
    if (row.zh.empty() || row.en.empty()) {
        return "a language is missing: zh \"" + std::string(row.zh) + "\", en \"" + std::string(row.en) + "\"";
    }
    // For "%1个字节" against "%2 bytes" the sets are {1} and {2}, so the row is reported although
    // both texts hold one placeholder.
    if (placeholders(row.zh) != placeholders(row.en)) {
        return "the particulars differ: zh \"" + std::string(row.zh) + "\", en \"" + std::string(row.en) + "\"";
    }
    // The empty string means a good row; both the table test and the faulty-row test compare
    // against it.
    return {};
}

// One table under test. The name becomes the last part of the test's name, so it must be unique
// among the cases and hold only letters, digits and underscores.
struct TableCase {
    const char* name;
    std::vector<Bilingual> rows;
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// TableCase; a failure then shows the table's name instead of its raw contents.
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the bilingual part out of rows that carry other fields too, with pick choosing it. Row is
// deduced from the argument, which must therefore already be a span: a vector or array would not
// be converted.
template <typename Row, typename Column> std::vector<Bilingual> column(std::span<const Row> rows, Column pick)
{
    std::vector<Bilingual> out;
    for (const Row& row : rows) {
        out.push_back(pick(row));
    }
    return out;
}

// Walks kOutcomes, so an outcome added there has its help text checked with no change here.
std::vector<Bilingual> outcomeHelp()
{
    std::vector<Bilingual> out;
    for (const OutcomeInfo& info : kOutcomes) {
        out.push_back(cli::help::OutcomeHelp(info.outcome));
    }
    return out;
}

#ifdef VAULTCHECK_PAYCRYPTO
std::vector<Bilingual> calculatorRefusals()
{
    std::vector<Bilingual> out;
    // Runs from 0 to Unreadable inclusive, so it relies on the enumerators being consecutive and
    // Unreadable being the last; one placed after it would go unchecked.
    for (int p = 0; p <= static_cast<int>(paycrypto::Problem::Unreadable); ++p) {
        out.push_back(paycrypto::RowOf(static_cast<paycrypto::Problem>(p)).text);
    }
    return out;
}
#endif

// The list is kept by hand: a new table, or a new constant of the command_line entry, is checked
// once it is added here.
std::vector<TableCase> tables()
{
    return {
#ifdef VAULTCHECK_PAYCRYPTO
        {"calculator_refusals", calculatorRefusals()},
#endif
        {"prompts", {texts::kAllPrompts.begin(), texts::kAllPrompts.end()}},
        {"result_messages", {texts::kAllResultMessages.begin(), texts::kAllResultMessages.end()}},
        {"decoded_reply", {texts::decode::kAll.begin(), texts::decode::kAll.end()}},
        {"causes", {texts::cause::kAll.begin(), texts::cause::kAll.end()}},
        {"suite_refusals", {texts::suite::kAll.begin(), texts::suite::kAll.end()}},
        {"suite_run", {cli::suite_run::kAll.begin(), cli::suite_run::kAll.end()}},
        {"trace", {cli::trace::kAll.begin(), cli::trace::kAll.end()}},
        {"build", {cli::help::kBuildAll.begin(), cli::help::kBuildAll.end()}},
        {"calc", {cli::calc::kAll.begin(), cli::calc::kAll.end()}},
        {"expectations", {cli::expectation::kAll.begin(), cli::expectation::kAll.end()}},
        {"passphrase_file", {texts::passphrase::kAll.begin(), texts::passphrase::kAll.end()}},
        {"cli", {cli::texts::kAll.begin(), cli::texts::kAll.end()}},
        {"cli_help", {cli::help::kAll.begin(), cli::help::kAll.end()}},
        {"run_help", {cli::help::kRunAll.begin(), cli::help::kRunAll.end()}},
        {"plot", {cli::plot::kAll.begin(), cli::plot::kAll.end()}},
        {"compare", {cli::compare::kAll.begin(), cli::compare::kAll.end()}},
        {"thresholds", {cli::thresholds::kAll.begin(), cli::thresholds::kAll.end()}},
        {"commands_file", {texts::commands::kAll.begin(), texts::commands::kAll.end()}},
        {"request_fields", {texts::request::kAll.begin(), texts::request::kAll.end()}},
        {"outcome_help", outcomeHelp()},
        {"hsmsim", {hsmsim::texts::kAll.begin(), hsmsim::texts::kAll.end()}},
        {"parser_wordings", column(ParserWordings(), [](const ParserWording& w) { return w.ours; })},
        {"help_labels", column(HelpLabels(), [](const HelpLabel& l) { return l.words; })},
        {"system_errors", column(SystemErrorTable(), [](const SystemErrorWords& w) { return w.text; })},
        {"command_line",
         {kRunWithHelp, kHelpFlag, kVersionFlag, kOptionsGroup, kNotInteger, kNotNumber, kNotInRange, kNotOneOf,
          kNoSuchFile}},
    };
}

class MessageTables : public testing::TestWithParam<TableCase> { };

TEST_P(MessageTables, HaveBothLanguagesWithTheSameParticulars)
{
    // Without this an empty table would pass, as the loop would have nothing to check.
    ASSERT_FALSE(GetParam().rows.empty());
    for (const Bilingual& row : GetParam().rows) {
        // Compared with "" rather than tested as a bool, so that a failure prints fault's sentence
        // with both texts. EXPECT lets the remaining rows be checked too.
        EXPECT_EQ(fault(row), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Each, MessageTables, testing::ValuesIn(tables()),
                         [](const testing::TestParamInfo<TableCase>& p) { return std::string(p.param.name); });

// The hints that a port speaks TLS or not say different particulars in
// each language (the Chinese after the outcome's own words, the English
// with the target), so only their languages are checked.
TEST(MessageTables, TheTlsHintsHaveBothLanguages)
{
    for (const Bilingual& row : texts::cause::kParticularsDiffer) {
        // Each check prints the other language's text, which identifies the row when this one is
        // empty.
        EXPECT_FALSE(row.zh.empty()) << row.en;
        EXPECT_FALSE(row.en.empty()) << row.zh;
    }
}

// The check itself: a row missing a language, or a particular, is found.
struct FaultyRowCase {
    const char* name;
    Bilingual row;
};

class FaultyRows : public testing::TestWithParam<FaultyRowCase> { };

TEST_P(FaultyRows, AreFound)
{
    EXPECT_NE(fault(GetParam().row), "");
}

// The first two rows stop at the test for emptiness. The others reach the sets: {1} against none,
// then {1} against {2}, which a mere count of placeholders would let through.
INSTANTIATE_TEST_SUITE_P(Each, FaultyRows,
                         testing::Values(FaultyRowCase{"no_chinese", {"", "reply"}},
                                         FaultyRowCase{"no_english", {"应答", ""}},
                                         FaultyRowCase{"particular_dropped", {"%1个字节", "bytes"}},
                                         FaultyRowCase{"particular_renumbered", {"%1个字节", "%2 bytes"}}),
                         [](const testing::TestParamInfo<FaultyRowCase>& p) { return std::string(p.param.name); });

// The parser's wordings: each of its refusals is reworded with its
// particulars, and one the table does not know is not passed on in
// English under Chinese.
struct ParserCase {
    const char* name;
    // The parser's English message as it is handed to WordParserError.
    const char* parser;
    Bilingual expected;
};

class ParserRefusals : public testing::TestWithParam<ParserCase> { };

TEST_P(ParserRefusals, AreWordedInEitherLanguage)
{
    EXPECT_EQ(WordParserError(GetParam().parser, Language::Chinese), GetParam().expected.zh);
    EXPECT_EQ(WordParserError(GetParam().parser, Language::English), GetParam().expected.en);
}

// Singular and plural extras are separate cases because the parser's sentences differ ("argument
// was", "arguments were"). In missing_value the count 1 is dropped and the type INT kept. An
// unknown message appears after "Bad command line:" in English, while the Chinese leaves it out.
INSTANTIATE_TEST_SUITE_P(
    Each, ParserRefusals,
    testing::Values(
        ParserCase{"required", "ADDRESS is required", {"缺少 ADDRESS", "ADDRESS is missing"}},
        ParserCase{"subcommand_required", "A subcommand is required", {"缺少子命令", "A subcommand is missing"}},
        ParserCase{"requires", "--ca-file requires --tls", {"--ca-file 需要同时给出 --tls", "--ca-file needs --tls as well"}},
        ParserCase{"extras",
                   "The following argument was not expected: x",
                   {"多余的参数：x", "not an option or argument this command takes: x"}},
        ParserCase{"extras_plural",
                   "The following arguments were not expected: --tls-min 1.2",
                   {"多余的参数：--tls-min 1.2", "not options or arguments this command takes: --tls-min 1.2"}},
        ParserCase{"excludes", "--header-text excludes --header-seq",
                   {"--header-text 不能和 --header-seq 一起给出", "--header-text cannot go with --header-seq"}},
        ParserCase{"flag_value", "--tls was given a disallowed flag override", {"--tls 不能这样给值", "--tls takes no value"}},
        ParserCase{"conversion",
                   "Could not convert: --timeout = 1.5",
                   {"--timeout：无法读取“1.5”", "--timeout: could not read \"1.5\""}},
        ParserCase{"missing_value", "--port: 1 required INT missing", {"--port：缺少值（INT）", "--port: its value (INT) is missing"}},
        // Our own checks word their part already; the option goes before it.
        ParserCase{"our_check", "--rate: x", {"--rate：x", "--rate: x"}},
        ParserCase{"unknown", "Something new", {"命令行有误。", "Bad command line: Something new"}}),
    [](const testing::TestParamInfo<ParserCase>& p) { return std::string(p.param.name); });

TEST(SystemErrorText, IsChineseForTheCommonOnesAndTheSystemsOtherwise)
{
    EXPECT_EQ(SystemErrorText(ENOENT, Language::Chinese), "没有那个文件或目录");
    EXPECT_EQ(SystemErrorText(ENOENT, Language::English), "No such file or directory");
    // One the table lacks: the system's own words in either language.
    EXPECT_EQ(SystemErrorText(EXDEV, Language::Chinese), std::system_category().message(EXDEV));
}

// A refusal's every placeholder is filled: the key and the bound it passed.
TEST(SuiteErrorMessages, SayTheKeyAndTheBoundItPassed)
{
    // SuiteErrorMessage is given no language, so the one set here decides its wording. The object
    // needs a name: an unnamed temporary would be destroyed before the call.
    const ScopedLanguage english{Language::English};
    // The 3 and 25 come out as the position after the file name, "s.yaml:3:25", and "4096" as the
    // bound.
    const SuiteError error{SuiteProblem::TooLong, "reply_hex", 3, 25, "4096"};
    EXPECT_EQ(cli::SuiteErrorMessage("s.yaml", error), "s.yaml:3:25: reply_hex holds more than 4096 bytes");
}

} // namespace
} // namespace vaultcheck
