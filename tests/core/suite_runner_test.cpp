#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "command_table.h"
#include "server.h"
#include "suite_record.h"
#include "suite_runner.h"
#include "parsed_suite.h"
#include "suite_yaml.h"
#include "loopback_peer.h"

namespace {

using vaultcheck::StepFailure;
using vaultcheck::StepVerdict;
using vaultcheck::Suite;

// Listener, inputs and recorder must agree on this length. It also fits kChain's header text: "H"
// and three captured characters make four.
constexpr int kHeader = 4;

// With no error code given the tests see replies carrying 00; racalListener("15") makes them carry
// 15. The port asked for is 0, so the system picks a free one, and a test has to read it back with
// server.port(0), where 0 is the listener's index.
hsmsim::ServerConfig racalListener(const std::string& errorCode = {})
{
    hsmsim::ServerConfig config;
    config.listeners = {{{vaultcheck::CommandType::Racal, kHeader, 0, errorCode}, "127.0.0.1", 0}};
    return config;
}

// The request is left unset because the suite's steps supply it.
vaultcheck::ExchangeInputs inputsFor(std::uint16_t port)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Racal;
    in.headerLength = kHeader;
    return in;
}

// A run with each run's own result, as the runner hands them out.
struct Ran {
    vaultcheck::SuiteRun run;
    std::vector<vaultcheck::StepResult> results;
};

// The optional arguments come in another order than RunSuite takes them: here the table is last,
// there it precedes the callback and the stop.
Ran ranOf(const Suite& suite, const vaultcheck::ExchangeInputs& inputs, const vaultcheck::LoadStop* stop = nullptr,
          const std::function<void(const vaultcheck::StepResult&)>& also = {},
          const vaultcheck::CommandTable* table = nullptr)
{
    Ran ran;
    ran.run = vaultcheck::RunSuite(
        suite, inputs, table,
        [&](const vaultcheck::StepResult& step) {
            // The result is stored before the extra callback runs, so a stop requested from that
            // callback still leaves the current run in the results.
            ran.results.push_back(step);
            // Calling an empty std::function throws, and most callers pass none.
            if (also) {
                also(step);
            }
        },
        stop);
    return ran;
}

// From a reply starting ND007B4D1C9E2F6A8035, lmk_check takes the 16 characters after ND00 and
// head the first three, 7B4. The echo step therefore sends B27B4D1C9E2F6A8035 under the header
// H7B4. The last step runs with i as 0 and then 1, so its pattern accepts either digit.
const char* const kChain = R"yaml(
steps:
  - name: diagnostics
    request: NC
    expect: {response: ND, error: "00"}
    capture: {lmk_check: "^ND00(.{16})", head: "^ND00(.{3})"}
  - name: echo
    request: "B2${lmk_check}"
    header_text: "H${head}"
    expect: {reply: "^B3007B4D1C9E2F6A8035$"}
  - name: counted
    repeat: 2
    request: "NO${i}"
    expect: {reply: "^NP00[01]$"}
)yaml";

TEST(SuiteRun, CarriesCapturedValuesIntoLaterRequestsAndHeaders)
{
    hsmsim::Server server(racalListener());
    const Suite suite = testsupport::ParsedSuite(kChain);
    const auto [run, results] = ranOf(suite, inputsFor(server.port(0)));
    // Three steps give four results, as the repeated one reports each run.
    ASSERT_EQ(results.size(), 4u);
    for (const auto& step : results) {
        EXPECT_EQ(step.verdict, StepVerdict::Passed) << step.name;
    }
    EXPECT_EQ(results[1].request, "B27B4D1C9E2F6A8035");
    // The header went on the wire as filled in; the stand-in echoes it.
    EXPECT_EQ(results[1].exchange.raw.substr(2, kHeader), "H7B4");
    EXPECT_EQ(results[2].name, "counted [0]");
    EXPECT_EQ(results[3].request, "NO1");
    EXPECT_EQ(run.passed(), 4u);
    EXPECT_FALSE(run.unreachable);
    // The repeated step's runs are one tally.
    ASSERT_EQ(run.steps.size(), 3u);
    EXPECT_EQ(run.steps[2].name, "counted");
    EXPECT_EQ(run.steps[2].runs, 2u);
    EXPECT_EQ(run.steps[2].passed, 2u);
    EXPECT_FALSE(run.steps[2].firstFailure);
}

// The pattern ^XX cannot match a reply that starts with ND, so x is never set and the second step
// has nothing to fill in. The last two steps need no variable and are still sent, which shows that
// a failed step does not end the suite.
TEST(SuiteRun, AFailedCaptureFailsItsStepAndLeavesTheStepsThatNeedItUnsent)
{
    hsmsim::Server server(racalListener());
    const Suite suite = testsupport::ParsedSuite(R"yaml(
steps:
  - request: NC
    capture: {x: "^XX(..)"}
  - request: "B2${x}"
  - request: NC
    expect: {error: "68"}
  - request: NC
)yaml");
    const auto [run, results] = ranOf(suite, inputsFor(server.port(0)));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].verdict, StepVerdict::Failed);
    EXPECT_EQ(results[0].failure, StepFailure::Capture);
    EXPECT_EQ(results[0].variable, "x");
    EXPECT_EQ(results[1].verdict, StepVerdict::NotRun);
    EXPECT_EQ(results[1].failure, StepFailure::MissingVariable);
    EXPECT_FALSE(results[1].sent);
    EXPECT_EQ(results[2].failure, StepFailure::Expectation);
    ASSERT_TRUE(results[2].miss);
    EXPECT_EQ(results[2].miss->got, "00");
    EXPECT_EQ(results[3].verdict, StepVerdict::Passed);
    EXPECT_EQ(run.passed(), 1u);
    // failed() includes the step that was never sent: a capture, a missing variable and an unmet
    // expectation make three.
    EXPECT_EQ(run.failed(), 3u);
    // What the reports show of a failed step is its run.
    ASSERT_TRUE(run.steps[1].firstFailure);
    EXPECT_EQ(run.steps[1].firstFailure->failure, StepFailure::MissingVariable);
}

// Only the first step tries to connect. The second is not sent, yet it still gets a result, with
// Unreachable as its failure.
TEST(SuiteRun, StopsSendingWhenTheTargetCannotBeReachedAtAll)
{
    const Suite suite = testsupport::ParsedSuite("steps:\n  - request: NC\n  - request: NC\n");
    const auto [run, results] = ranOf(suite, inputsFor(testsupport::unusedPort()));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(run.unreachable, vaultcheck::Outcome::ConnectFailed);
    EXPECT_EQ(results[0].failure, StepFailure::Outcome);
    EXPECT_EQ(results[1].failure, StepFailure::Unreachable);
    EXPECT_FALSE(results[1].sent);
}

TEST(RecordedSuite, PassesAgainstTheSameHsmAndFailsAgainstOneAnsweringAnotherError)
{
    hsmsim::Server server(racalListener());
    const Suite suite = testsupport::ParsedSuite(kChain);
    vaultcheck::SuiteRecorder recorder(vaultcheck::SuiteTarget{}, vaultcheck::CommandType::Racal, kHeader, 0);
    // step.step is the index of the step in the suite, not of the run, so both runs of the
    // repeated step look up steps[2].
    vaultcheck::RunSuite(suite, inputsFor(server.port(0)), nullptr,
                         [&](const vaultcheck::StepResult& step) { recorder.add(suite.steps[step.step], step); });
    // Each run is recorded as a step of its own, so the repeat of two becomes two steps.
    EXPECT_EQ(recorder.steps(), 4u);
    const std::string yaml = recorder.finish();
    // 4E43 is NC in ASCII.
    EXPECT_NE(yaml.find("request_hex: \"4E43\""), std::string::npos) << yaml;
    // The header the stand-in echoed is part of the recorded reply.
    EXPECT_NE(yaml.find("reply_hex: \"483742344233303037"), std::string::npos) << yaml;
    const Suite recorded = testsupport::ParsedSuite(yaml);
    ASSERT_EQ(recorded.steps.size(), 4u);
    EXPECT_EQ(recorded.steps[0].expect.errorCodes, (std::vector<std::string>{"00"}));
    EXPECT_EQ(recorded.steps[0].expect.responseCode, "ND");

    const auto again = vaultcheck::RunSuite(recorded, inputsFor(server.port(0)), nullptr);
    EXPECT_EQ(again.passed(), 4u);

    // A second server, on its own port, answers the same requests with error 15 where the
    // recording expects 00, so none of the four steps can pass.
    hsmsim::Server failing(racalListener("15"));
    const auto other = ranOf(recorded, inputsFor(failing.port(0)));
    EXPECT_EQ(other.run.passed(), 0u);
    ASSERT_TRUE(other.results[0].miss);
    EXPECT_EQ(other.results[0].miss->unmet, vaultcheck::Unmet::ErrorCode);
    EXPECT_EQ(other.results[0].miss->got, "15");
}

// A stop asked for while a run is in flight lets that run finish and makes
// no other: the steps after it are left with no run, the run marked.
TEST(SuiteRun, AStopMakesNoMoreRuns)
{
    hsmsim::Server server(racalListener());
    const Suite suite = testsupport::ParsedSuite("steps:\n  - request: NC\n  - {request: NC, repeat: 3}\n  - request: NC\n");
    vaultcheck::LoadStop stop;
    // A stop that is passed but never requested changes nothing: 1 + 3 + 1 runs are all made.
    const auto whole = ranOf(suite, inputsFor(server.port(0)), &stop);
    EXPECT_FALSE(whole.run.interrupted);
    EXPECT_EQ(whole.results.size(), 5u);
    EXPECT_EQ(whole.run.skipped(), 0u);

    int seen = 0;
    const auto stopped = ranOf(suite, inputsFor(server.port(0)), &stop, [&](const vaultcheck::StepResult&) {
        // The second result is the first of the repeated step's three runs, so the stop falls in
        // the middle of a repeat.
        if (++seen == 2) {
            stop.request();
        }
    });
    EXPECT_TRUE(stopped.run.interrupted);
    ASSERT_EQ(stopped.results.size(), 2u);
    EXPECT_EQ(stopped.results[1].verdict, StepVerdict::Passed);
    EXPECT_EQ(stopped.run.steps[1].runs, 1u);
    EXPECT_EQ(stopped.run.steps[1].planned, 3u);
    EXPECT_EQ(stopped.run.steps[2].runs, 0u);
    // Two runs left of the repeated step and one of the last step. They count as skipped, not as
    // failed.
    EXPECT_EQ(stopped.run.skipped(), 3u);
    EXPECT_EQ(stopped.run.passed(), 2u);
    EXPECT_EQ(stopped.run.failed(), 0u);
}

// Loaded once, on first use, and kept until the process ends, so callers may pass its address on.
// If Load returns its other alternative, std::get throws and the calling test fails.
const vaultcheck::CommandTable& shippedCommands()
{
    static const auto table = std::get<vaultcheck::CommandTable>(vaultcheck::CommandTable::Load(COMMANDS_JSON));
    return table;
}

// Steps given as a command and its fields: built by the commands file,
// captured values filled into fields, and a step whose fields do not fit
// is not sent.
const char* const kByFields = R"yaml(
steps:
  - name: diagnostics
    command: NC
    capture: {lmk_check: "^ND00(.{16})"}
  - name: echo by fields
    command: B2
    fields: {data: "${lmk_check}"}
    expect: {reply: "^B3000010"}
  - name: a field that does not fit
    command: CA
    fields: {TPK: "19F8A1683BBE938D", pin_block: "XYZ"}
)yaml";

TEST(SuiteRun, BuildsAStepsRequestFromItsFields)
{
    hsmsim::Server server(racalListener());
    const Suite suite = testsupport::ParsedSuite(kByFields);
    ASSERT_TRUE(suite.needsDecoding()) << "building needs the commands file";
    vaultcheck::SuiteRecorder recorder(vaultcheck::SuiteTarget{}, vaultcheck::CommandType::Racal, kHeader, 0);
    // The recorder is offered all three results, including that of the step that was not sent.
    const auto [run, results] = ranOf(
        suite, inputsFor(server.port(0)), nullptr, [&](const vaultcheck::StepResult& step) { recorder.add(suite.steps[step.step], step); },
        &shippedCommands());
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].request, "NC");
    // The YAML gives only the data. The 0010 ahead of it comes from building the request with the
    // table: the value has 16 characters, which is 10 in hexadecimal.
    EXPECT_EQ(results[1].request, "B20010" + results[1].fields[0].second);
    EXPECT_EQ(results[1].fields, (std::vector<std::pair<std::string, std::string>>{{"data", "7B4D1C9E2F6A8035"}}));
    EXPECT_EQ(results[1].verdict, StepVerdict::Passed);
    EXPECT_EQ(results[2].failure, StepFailure::Fields);
    EXPECT_FALSE(results[2].sent);
    // The step gives TPK and pin_block but no ZPK, and the refusal names that missing field rather
    // than the value XYZ.
    EXPECT_EQ(results[2].refusal, "ZPK: required, and not given");
    EXPECT_EQ(run.failed(), 1u);

    // A recording keeps the fields, filled in, and runs again as it reads;
    // the step never sent has nothing to record.
    EXPECT_EQ(recorder.steps(), 2u);
    const std::string yaml = recorder.finish();
    EXPECT_NE(yaml.find("command: \"B2\""), std::string::npos) << yaml;
    EXPECT_NE(yaml.find("\"data\": \"7B4D1C9E2F6A8035\""), std::string::npos) << yaml;
    const Suite recorded = testsupport::ParsedSuite(yaml);
    ASSERT_EQ(recorded.steps.size(), 2u);
    EXPECT_EQ(recorded.steps[1].command, "B2");
    // The recorded fields hold the captured value itself, so no capture is needed this time, but
    // the table still is, because the request is built again from the command and its fields.
    const auto again = ranOf(recorded, inputsFor(server.port(0)), nullptr, {}, &shippedCommands());
    ASSERT_EQ(again.results.size(), 2u);
    EXPECT_EQ(again.results[1].verdict, StepVerdict::Passed);
    EXPECT_EQ(again.results[1].request, results[1].request);
}

} // namespace
