/*
 * Checks the JUnit XML made from a suite's run, by building the run in memory and searching the
 * text for the pieces that matter. step() makes a result, tallyOf() folds it into a tally of one
 * run, and the tallies go into a SuiteRun that JunitReport turns into XML; the test of repeats
 * fills its tallies by hand. Escaping is tested apart, on XmlEscaped directly. The report tests
 * set the process-wide language before they build anything, since the messages they look for are
 * in English.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/junit/junit_report.h"
#include "language.h"
#include "report/text/suite_lines.h"

namespace {

using vaultcheck::StepFailure;
using vaultcheck::StepResult;
using vaultcheck::StepVerdict;

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

class XmlEscapes : public testing::TestWithParam<EscapeCase> { };

TEST_P(XmlEscapes, LeaveNothingXmlCannotCarry)
{
    EXPECT_EQ(vaultcheck::cli::XmlEscaped(GetParam().text), GetParam().escaped);
}

// The length 4 keeps the zero byte, which would otherwise end the string after "A". "\xff" and
// "AB" are separate literals because a hex escape takes in every hex digit that follows, A and B
// included. "\xe4\xb8" is a three-byte character without its last byte. "\xef\xbf\xbf" is
// well-formed UTF-8 for U+FFFF, which XML 1.0 does not allow.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlEscapes,
    testing::Values(EscapeCase{"Plain", "ND00", "ND00"},
                    EscapeCase{"Markup", "<a href=\"x\">&'</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;"},
                    EscapeCase{"ControlBytes", std::string("A\0B\x1b", 4), "A\\x00B\\x1B"},
                    EscapeCase{"LineBreaksKept", "a\nb\tc", "a\nb\tc"},
                    EscapeCase{"Utf8Kept", "通过", "通过"},
                    // The document is UTF-8: bytes of no whole character are escaped.
                    EscapeCase{"BytesOfNoCharacter", "ND00\x9b\xff" "AB\xe4\xb8", "ND00\\x9B\\xFFAB\\xE4\\xB8"},
                    EscapeCase{"NotACharacter", "\xef\xbf\xbf", "\\xEF\\xBF\\xBF"}),
    [](const testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

// Sets what every result here needs. The details of a failure stay at their defaults, so a test
// adds the one its failure calls for: miss for an expectation, variable for a missing variable.
StepResult step(const char* name, StepVerdict verdict, StepFailure failure)
{
    StepResult result;
    result.name = name;
    result.verdict = verdict;
    result.failure = failure;
    return result;
}

// A tally of one run, as the runner makes it for a step without repeat.
vaultcheck::StepTally tallyOf(const StepResult& result)
{
    vaultcheck::StepTally tally;
    tally.name = result.name;
    // Stays 1 even for a step that was not run. Such a tally differs from a failed one only in the
    // verdict inside firstFailure, and that is what the report has to tell skipped from failed by.
    tally.runs = 1;
    tally.passed = result.verdict == StepVerdict::Passed ? 1 : 0;
    if (result.verdict != StepVerdict::Passed) {
        tally.firstFailure = result;
    }
    return tally;
}

TEST(JunitReport, HasATestcasePerStepAFailureForEachThatFailedAndSkipsWhatWasNotSent)
{
    // The language belongs to the whole process, so it is set here and not left to whichever test
    // ran before.
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    vaultcheck::SuiteRun run;
    run.steps.push_back(tallyOf(step("passes", StepVerdict::Passed, StepFailure::None)));
    StepResult missed = step("misses <error>", StepVerdict::Failed, StepFailure::Expectation);
    missed.sent = true;
    missed.request = "NC";
    // "15" follows the two-character reply code ND, and it is the code the miss below gives as
    // received.
    missed.exchange.replyText = "ND15";
    missed.miss = vaultcheck::ExpectationMiss{vaultcheck::Unmet::ErrorCode, "00", "15", {}};
    run.steps.push_back(tallyOf(missed));
    StepResult unsent = step("needs x", StepVerdict::NotRun, StepFailure::MissingVariable);
    unsent.variable = "x";
    run.steps.push_back(tallyOf(unsent));

    const std::string xml = vaultcheck::cli::JunitReport("suite.yaml", run, nullptr);
    // One step of each kind: of the 3 tests 1 failed and 1 was skipped, and the one that passed is
    // what remains. The search stops before the closing bracket, so further attributes may follow.
    EXPECT_NE(xml.find("<testsuite name=\"suite.yaml\" tests=\"3\" failures=\"1\" skipped=\"1\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase classname=\"suite.yaml\" name=\"passes\" time=\"0.000000\"/>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"misses &lt;error&gt;\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"expected error code 00, got 15\" type=\"failed\">"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("request: NC\nreply: ND15</failure>"), std::string::npos) << xml;
    // Not run is no failure: CI shows it as skipped, with why.
    EXPECT_NE(xml.find("<skipped message=\"not run: the variable ${x} has no value (the step that captures it "
                       "failed)\"/>"),
              std::string::npos)
        << xml;
    // The report must carry the readable reason and not the verdict's machine name.
    EXPECT_EQ(xml.find("not_run"), std::string::npos) << xml;

    // The same result as a line of the text report. The reason reads as in the XML, but the name
    // keeps its plain <error>, because escaping belongs to the XML alone. The time is 0.000 ms
    // since the result was given none.
    const std::string line = vaultcheck::cli::StepLine(missed, vaultcheck::CommandType::Racal, nullptr);
    EXPECT_EQ(line, "FAIL  misses <error>  0.000 ms  [15]  expected error code 00, got 15\n");
}

// A repeated step is one testcase, whatever its repeat: its runs counted,
// its first failed run named; a step a stop left unrun is skipped.
TEST(JunitReport, FoldsARepeatedStepsRunsAndSkipsWhatWasNotRun)
{
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    vaultcheck::SuiteRun run;
    run.interrupted = true;
    vaultcheck::StepTally repeated;
    repeated.name = "many";
    repeated.counted = true;
    repeated.planned = 20000;
    // Stopped after 1200 of 20000 runs, of which 1197 passed, so the report has to work out 1200 -
    // 1197 = 3 failures. The tally holds no count of failures itself.
    repeated.runs = 1200;
    repeated.passed = 1197;
    // The index in the name counts from zero, so [2] is the third run.
    StepResult third = step("many [2]", StepVerdict::Failed, StepFailure::Expectation);
    third.miss = vaultcheck::ExpectationMiss{vaultcheck::Unmet::ErrorCode, "00", "15", {}};
    repeated.firstFailure = third;
    run.steps.push_back(repeated);
    // Has no runs and no first failure, as the stop came before it. The reason "interrupted" can
    // therefore come only from the run's own flag.
    vaultcheck::StepTally later;
    later.name = "later";
    run.steps.push_back(later);

    const std::string xml = vaultcheck::cli::JunitReport("suite.yaml", run, nullptr);
    EXPECT_NE(xml.find("tests=\"2\" failures=\"1\" skipped=\"1\""), std::string::npos) << xml;
    // A passed run must not show up under its own index, or a long repeat would fill the report.
    EXPECT_EQ(xml.find("many [0]"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"many [2]: expected error code 00, got 15\" type=\"failed\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("3 of 1200 runs failed"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<system-out>1200 runs: 1197 passed, 3 failed (interrupted after 1200 of 20000)</system-out>"),
              std::string::npos)
        << xml;
    // The line break and the indent are part of the search: they tie the skipped element to this
    // testcase and not to another one in the report.
    EXPECT_NE(xml.find("name=\"later\" time=\"0.000000\">\n      <skipped message=\"interrupted\"/>"),
              std::string::npos)
        << xml;
}

} // namespace
