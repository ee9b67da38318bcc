// vaultcheck-cli compare as a process against two hsmsim processes: the
// same HSM on both sides, one answering another error code, a side that
// cannot be reached; its report and plot read back as XML; and the
// decision on a slowdown, made on latencies given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compare/compare_verdict.h"
#include "loopback_peer.h"
#include "program_run.h"
#include "server_process.h"
#include "xml_reader.h"

namespace {

namespace fs = std::filesystem;

// Arguments for an hsmsim that speaks RACAL with a four-byte header, the length the suite written
// by Folder also states; change both together. Port 0 leaves the port to the system, so two
// simulators can run side by side and the tests ask ServerProcess for the number. What the caller
// passes in more goes after these options.
std::vector<std::string> racalOnly(std::vector<std::string> more = {})
{
    std::vector<std::string> args{"--header", "4", "--racal-port", "0", "--trx48-port", "-1", "--cpcc-port", "-1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Owns a temporary directory with a three-step suite in it for as long as the object lives. The
// tests declare it before their servers, so it is destroyed after them. The three steps are what
// the counts expected further down rest on, such as "3 steps" and tests="3".
struct Folder {
    // The process id keeps test processes running at once apart, and the name keeps the tests
    // within one process apart.
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("vaultcheck-compare-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::create_directories(path);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // suite is on disk before a program is started on it.
        std::ofstream(path / "suite.yaml") << "target: {type: racal, header: 4, header_text: \"0001\"}\n"
                                              "steps:\n"
                                              "  - {name: diagnostics, request: NC}\n"
                                              "  - {name: echo, command: B2, fields: {data: HELLO}}\n"
                                              "  - {name: status, request: NO00}\n";
    }
    ~Folder()
    {
        // With an error_code, remove_all reports a failed removal there instead of throwing, and
        // an exception out of a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    // Reads the file byte for byte. A file that was not written gives an empty string, not an
    // error, so a caller has to check what it parses from the result.
    std::string content(const std::string& name) const
    {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path path;
};

// Runs the comparison with a as A's port and b as B's, on loopback. The shell splits the command
// line: the suite's path is quoted here, and a caller has to quote the paths it puts in more.
// Standard error is joined to standard output, so run.out holds the table and the messages alike.
testsupport::ProgramRun compare(const Folder& folder, std::uint16_t a, std::uint16_t b, const std::string& more = {})
{
    return testsupport::runProgram(VAULTCHECK_CLI, "compare '" + folder.file("suite.yaml") + "' --address 127.0.0.1 -p " +
                                                       std::to_string(a) + " --against 127.0.0.1 --against-port " +
                                                       std::to_string(b) + " " + more + " 2>&1");
}

// One row of the table: how B's simulator differs from A's, and what follows. With "--error 15",
// A's reply to NC starts ND00 and B's ND15; the first two bytes agree, hence "differ from byte 2".
// Both sides still show PASS, since the suite's steps state no expectation: a step's verdict on
// one side and the comparison of the two sides are separate results.
struct ProcessCase {
    const char* name;
    std::vector<std::string> b; // B's hsmsim options beside racalOnly's
    int status;
    // Pieces that must each occur somewhere in the output; their order and the text between them
    // are not checked.
    std::vector<std::string> said;
};

class ComparedHsms : public testing::TestWithParam<ProcessCase> { };

TEST_P(ComparedHsms, SayWhetherBAnswersAsA)
{
    const ProcessCase& c = GetParam();
    const Folder folder(c.name);
    const testsupport::ServerProcess a(HSMSIM, racalOnly());
    const testsupport::ServerProcess b(HSMSIM, racalOnly(c.b));
    const auto run = compare(folder, a.port(), b.port());
    EXPECT_EQ(run.status, c.status) << run.out;
    for (const std::string& words : c.said) {
        EXPECT_NE(run.out.find(words), std::string::npos) << words << "\n" << run.out;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ComparedHsms, testing::Values(
    ProcessCase{"SameAnswers", {}, 0, {"diagnostics  PASS      PASS      same", "3 steps: 3 the same, 0 different"}},
    ProcessCase{"AnotherErrorCode", {"--error", "15"}, 8,
                {"diagnostics  PASS      PASS      different", "  differ from byte 2\n    error code: A 00, B 15\n",
                 "    Firmware number: A 0007-0001, B (none)\n", "3 steps: 0 the same, 3 different"}}),
    [](const testing::TestParamInfo<ProcessCase>& p) { return std::string(p.param.name); });
// clang-format on

TEST(ComparedHsms, NameTheSideThatCannotBeReached)
{
    const Folder folder("unreachable");
    // One live simulator serves both halves of the test, first as A and then as B, with the unused
    // port on the other side.
    const testsupport::ServerProcess hsm(HSMSIM, racalOnly());
    const std::uint16_t nobody = testsupport::unusedPort();
    const auto noB = compare(folder, hsm.port(), nobody);
    EXPECT_EQ(noB.status, 3) << noB.out;
    EXPECT_NE(noB.out.find("vaultcheck-cli: B (127.0.0.1:" + std::to_string(nobody) + ") cannot be reached"), std::string::npos) << noB.out;
    // A is up here, yet its column says NOT RUN too: when one side cannot be reached, no step is
    // sent to the other either, as there would be nothing to compare its replies with.
    EXPECT_NE(noB.out.find("diagnostics  NOT RUN   NOT RUN   not compared"), std::string::npos) << noB.out;
    const auto noA = compare(folder, nobody, hsm.port());
    EXPECT_EQ(noA.status, 3) << noA.out;
    EXPECT_NE(noA.out.find("vaultcheck-cli: A (127.0.0.1:" + std::to_string(nobody) + ") cannot be reached"), std::string::npos) << noA.out;
}

// B's own file names its address and port; the suite's type and header
// still hold for B where the file leaves them out.
TEST(ComparedHsms, TakeBsTargetFromItsOwnFile)
{
    const Folder folder("target_file");
    const testsupport::ServerProcess a(HSMSIM, racalOnly());
    const testsupport::ServerProcess b(HSMSIM, racalOnly());
    // Written after B has started, because its port is not known earlier. The type and header are
    // left out on purpose: B's replies can match A's here only if both are taken over from the
    // suite.
    std::ofstream(folder.path / "b.yaml") << "target: {address: 127.0.0.1, port: " << b.port() << "}\n";
    // The command is spelled out because compare() passes --against and --against-port, and this
    // test needs B's address and port to come from the file alone.
    const auto run = testsupport::runProgram(VAULTCHECK_CLI, "compare '" + folder.file("suite.yaml") +
                                                                 "' --address 127.0.0.1 -p " + std::to_string(a.port()) +
                                                                 " --against-target '" + folder.file("b.yaml") + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    // The line break belongs to the search: without it, a longer number that begins with B's port
    // would match as well.
    EXPECT_NE(run.out.find("B: 127.0.0.1:" + std::to_string(b.port()) + "\n"), std::string::npos) << run.out;
    // The same command without B's file. It must end in status 1, a refusal, and not fall back on
    // A's address.
    const auto noAddress = testsupport::runProgram(VAULTCHECK_CLI, "compare '" + folder.file("suite.yaml") +
                                                                       "' --address 127.0.0.1 -p " +
                                                                       std::to_string(a.port()) + " 2>&1");
    EXPECT_EQ(noAddress.status, 1) << noAddress.out;
    EXPECT_NE(noAddress.out.find("vaultcheck-cli: B has no address"), std::string::npos) << noAddress.out;
}

TEST(ComparedHsms, WriteAReportAndAPlotThatNameBothTargets)
{
    const Folder folder("reports");
    const testsupport::ServerProcess a(HSMSIM, racalOnly());
    const testsupport::ServerProcess b(HSMSIM, racalOnly({"--error", "15"}));
    // Three repeats make nine exchanges a side, yet the report below still counts three tests:
    // repeats fold into their step.
    const auto run = compare(folder, a.port(), b.port(),
                             "--repeat 3 --report junit '" + folder.file("report.xml") + "' --plot '" +
                                 folder.file("plot.svg") + "'");
    // Status 8 says that the sides differ, which "--error 15" on B brings about. The test stops
    // here on another status, since the two files would then say nothing about this case.
    ASSERT_EQ(run.status, 8) << run.out;
    const std::string svg = folder.content("plot.svg");
    const auto picture = testsupport::XmlReader(svg).document();
    ASSERT_TRUE(picture) << svg;
    EXPECT_EQ(picture->name, "svg");
    std::string words;
    // The text of the elements is joined into one string, so the check holds wherever in the
    // picture the targets are named.
    for (const testsupport::Element* e : testsupport::all(*picture)) {
        words += e->text + "\n";
    }
    EXPECT_NE(words.find("A: 127.0.0.1:" + std::to_string(a.port())), std::string::npos) << words;
    EXPECT_NE(words.find("B: 127.0.0.1:" + std::to_string(b.port())), std::string::npos) << words;
    // One curve a side for the whole run, not one for each step.
    EXPECT_EQ(testsupport::ofClass(*picture, "polyline", "a").size(), 1u);
    EXPECT_EQ(testsupport::ofClass(*picture, "polyline", "b").size(), 1u);
    // Each step's p50 on each side, side by side.
    EXPECT_EQ(testsupport::ofClass(*picture, "rect", "a-bar").size(), 3u + 1u);
    EXPECT_EQ(testsupport::ofClass(*picture, "rect", "b-bar").size(), 3u + 1u);

    const std::string xml = folder.content("report.xml");
    const auto report = testsupport::XmlReader(xml).document();
    ASSERT_TRUE(report) << xml;
    EXPECT_EQ(report->attribute("tests"), "3");
    EXPECT_EQ(report->attribute("failures"), "3");
    // The failures attribute is a number the report states about itself, so the elements are
    // counted as well and have to agree with it.
    std::size_t failures = 0;
    for (const testsupport::Element* e : testsupport::all(*report)) {
        // The conditional takes the whole && expression as its condition, so an element adds 1
        // when it is a failure of type "differs" and 0 otherwise. A failure of another type would
        // leave the count below 3.
        failures += e->name == "failure" && e->attribute("type") == "differs" ? 1 : 0;
    }
    EXPECT_EQ(failures, 3u);
}

// What the parser refuses is said as run's refusals are: on standard
// error, in the program's name, and in the same words.
struct RefusalCase {
    const char* name;
    // Pasted into the command line unquoted, so the shell splits it into separate arguments.
    std::string arguments;
    std::string said; // the first line on standard error
};

class CompareRefusals : public testing::TestWithParam<RefusalCase> { };

TEST_P(CompareRefusals, StartWithTheProgramsName)
{
    const RefusalCase& c = GetParam();
    // The order of the redirections matters: standard error first goes to where standard output
    // points, the captured stream, and then standard output is dropped. Turned round, both would
    // go to /dev/null and run.out would be empty.
    const auto run = testsupport::runProgram(VAULTCHECK_CLI, "compare " + c.arguments + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.out;
    // If there is no line break, find gives npos and substr returns the whole text, so a message
    // without one is still compared.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.said) << run.out;
}

// In NoSuite the address belongs to --against, which leaves no argument to be the suite. In
// ReportOfAnotherKind nothing creates s.yaml, so the expected words also show that the options are
// judged before the suite is opened.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareRefusals,
    testing::Values(RefusalCase{"NoSuite", "--against 127.0.0.1", "vaultcheck-cli: SUITE is missing"},
                    RefusalCase{"ReportOfAnotherKind", "s.yaml --report html r.html",
                                "vaultcheck-cli: --report: the one report is junit: html"}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// A bad port, header or trailer is refused in the name of the option that
// gave it: B's under its --against-* name, so the operator sees which side.
struct SideCase {
    const char* name;
    std::string arguments;
    std::string said;
};

class CompareSideRefusals : public testing::TestWithParam<SideCase> { };

TEST_P(CompareSideRefusals, NameTheOptionOfTheSideThatGaveIt)
{
    const SideCase& c = GetParam();
    const Folder folder(c.name);
    // The suite and both addresses are valid, so the case's own arguments are the one thing left
    // to refuse.
    const auto run = testsupport::runProgram(VAULTCHECK_CLI, "compare '" + folder.file("suite.yaml") +
                                                                 "' --address 127.0.0.1 --against 127.0.0.1 " +
                                                                 c.arguments + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.said) << run.out;
}

// The numbers lie one past the limit: 65536 against 65535, and 100 against 99. APort gives B a
// good port, so that the message can concern A's alone.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareSideRefusals,
    testing::Values(
        SideCase{"BPort", "--against-port 65536", "vaultcheck-cli: --against-port: not from 0 to 65535: 65536"},
        SideCase{"BHeader", "--against-header 100", "vaultcheck-cli: --against-header: not from 0 to 99: 100"},
        SideCase{"BTrailer", "--against-trailer x", "vaultcheck-cli: --against-trailer: not an integer: x"},
        SideCase{"APort", "--port 65536 --against-port 1", "vaultcheck-cli: --port: not from 0 to 65535: 65536"}),
    [](const testing::TestParamInfo<SideCase>& p) { return std::string(p.param.name); });

// Latencies for a comparison made up in memory, without processes. In each pair the first list is
// A's and the second B's, both of the same length, as the step's run count is taken from A's list
// alone.
struct SlowdownCase {
    const char* name;
    std::optional<double> bound;
    std::vector<std::pair<std::vector<double>, std::vector<double>>> steps; // A's and B's microseconds
    bool asA;
};

class Slowdowns : public testing::TestWithParam<SlowdownCase> { };

// Fills a CompareRun as if the steps had been run, then asks AsA for the decision. Each latency is
// recorded twice, in its step and in the run's totals, because a slowdown in either can break the
// bound.
TEST_P(Slowdowns, PastTheBoundForAStepOrForAllAreNotAsA)
{
    const SlowdownCase& c = GetParam();
    vaultcheck::cli::CompareFacts facts;
    facts.maxSlowdown = c.bound;
    vaultcheck::CompareRun run;
    for (const auto& [a, b] : c.steps) {
        // The reference is used within this pass of the loop only; the next emplace_back may move
        // the steps and leave it dangling.
        vaultcheck::ComparedStep& step = run.steps.emplace_back();
        step.runs = static_cast<std::uint32_t>(a.size());
        for (const double us : a) {
            step.latencyA.record(us);
            run.latencyA.record(us);
        }
        for (const double us : b) {
            step.latencyB.record(us);
            run.latencyB.record(us);
        }
    }
    EXPECT_EQ(vaultcheck::cli::AsA(facts, run), c.asA);
}

// NoBound accepts B at nine times A's latency. WithinTheBound has 190 against 100, 1.9 times and
// below 2.0. In OneStepPastIt the first step is level, but the second holds 300 against 100, three
// times, and that one step decides. FasterB takes a fifth of A's time, well below 1.0.
INSTANTIATE_TEST_SUITE_P(
    Table, Slowdowns,
    testing::Values(SlowdownCase{"NoBound", std::nullopt, {{{100, 100}, {900, 900}}}, true},
                    SlowdownCase{"WithinTheBound", 2.0, {{{100, 100}, {150, 190}}}, true},
                    SlowdownCase{"OneStepPastIt", 2.0, {{{100, 100}, {100, 100}}, {{100, 100}, {100, 300}}}, false},
                    SlowdownCase{"FasterB", 1.0, {{{500, 500}, {100, 100}}}, true}),
    [](const testing::TestParamInfo<SlowdownCase>& p) { return std::string(p.param.name); });

} // namespace
