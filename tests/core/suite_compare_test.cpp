/*
 * Compares the replies two HSMs give to the same suite and checks what is reported as a
 * difference. At the lowest level two bodies are compared directly; above it a suite runs against
 * two loopback peers with one fixed reply each, and above that against two simulated servers that
 * answer a chain of steps. The helpers turn two ports into a setup, run it and pass on finished
 * steps by callback, while the tests read the CompareRun that comes back. The last test checks
 * volatile field names against the commands file without a connection.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_table.h"
#include "framing.h"
#include "loopback_peer.h"
#include "server.h"
#include "suite_compare.h"
#include "suite_volatile.h"
#include "parsed_suite.h"
#include "suite_yaml.h"

namespace {

using vaultcheck::CompareRun;
using vaultcheck::CompareSetup;
using vaultcheck::ReplyPart;
using vaultcheck::Side;
using vaultcheck::Suite;

// Has to equal the length of the 0000 that inputsFor sends and replying puts in front of a body;
// the simulated servers are set to it too.
constexpr int kHeader = 4;

const vaultcheck::CommandTable& table()
{
    static const vaultcheck::CommandTable loaded =
        std::get<vaultcheck::CommandTable>(vaultcheck::CommandTable::Load(COMMANDS_JSON));
    return loaded;
}

vaultcheck::ExchangeInputs inputsFor(std::uint16_t port)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Racal;
    in.headerLength = kHeader;
    in.headerText = "0000";
    return in;
}

// A RACAL reply as a peer sends it: prefix, the echoed header, the body.
testsupport::PeerScript replying(const std::string& body)
{
    std::string message = "0000" + body;
    std::string raw(vaultcheck::framing::kPrefixBytes, '\0');
    // The prefix counts the message after it and not itself: for the body ND15 the message is
    // 0000ND15 and the prefix holds 8.
    vaultcheck::framing::WritePrefix(reinterpret_cast<unsigned char*>(raw.data()), message.size());
    return {testsupport::PeerScript::Action::Reply, testsupport::bytesOf(raw + message), true};
}

CompareRun compared(const Suite& suite, std::uint16_t a, std::uint16_t b, const vaultcheck::LoadStop* stop = nullptr,
                    std::vector<std::string>* streamed = nullptr)
{
    // With 1 here a step without repeat runs once, which the table of cases asserts; the stop test
    // passes 3 and sees 3 runs of its first step.
    CompareSetup setup{inputsFor(a), inputsFor(b), &table(), 1, false};
    return vaultcheck::RunComparison(
        suite, setup,
        [&](const vaultcheck::ComparedStep& step) {
            if (streamed != nullptr) {
                streamed->push_back(step.name);
            }
        },
        stop);
}

// Both keys are U and 32 digits, so they share their first character. After the 4 characters of
// codes the bodies therefore first differ at 5, and the check value starts at 4 + 33 = 37, its
// last character being at 42.
const std::string kKeyA = "U0123456789ABCDEF0123456789ABCDEF";
const std::string kKeyB = "UFEDCBA9876543210FEDCBA9876543210";

struct PeerCase {
    const char* name;
    const char* suite;
    std::string replyA;
    std::string replyB;
    bool same;
    std::vector<std::string> differing; // fields, "" for a code
    // An offset into the body, from 0, with the header left out: the firmware number starts at 4 +
    // 16 = 20 and its ninth character, the one that differs, is at 28.
    std::optional<std::size_t> firstDifference;
    // Fields that differ without making the step differ. A field gets here by being volatile, if
    // both values have the same length, or as a key under LMK whose check value is equal on both
    // sides. A volatile key of 16 digits against one of U and 32 still counts as a difference, at
    // offset 4.
    std::vector<std::string> tolerated;
};

class ComparedReplies : public testing::TestWithParam<PeerCase> { };

TEST_P(ComparedReplies, SayWhetherAndWhereBDiffersFromA)
{
    const PeerCase& c = GetParam();
    testsupport::LoopbackPeer a(replying(c.replyA));
    testsupport::LoopbackPeer b(replying(c.replyB));
    const CompareRun run = compared(testsupport::ParsedSuite(c.suite), a.port(), b.port());
    ASSERT_EQ(run.steps.size(), 1u);
    const vaultcheck::ComparedStep& step = run.steps[0];
    ASSERT_EQ(step.runs, 1u);
    EXPECT_EQ(step.same(), c.same);
    EXPECT_EQ(run.differing(), c.same ? 0u : 1u);
    EXPECT_EQ(step.tolerated, c.tolerated);
    if (c.same) {
        EXPECT_FALSE(step.firstDifference);
        return;
    }
    ASSERT_TRUE(step.firstDifference);
    const vaultcheck::ReplyComparison& comparison = step.firstDifference->comparison;
    std::vector<std::string> names;
    for (const auto& field : comparison.fields) {
        names.push_back(field.part == ReplyPart::Field ? field.name : "");
    }
    EXPECT_EQ(names, c.differing);
    EXPECT_EQ(comparison.firstDifference, c.firstDifference);
}

const char* const kDiagnostics = "steps:\n  - name: diagnostics\n    request: NC\n";
const char* const kGenerate = "steps:\n  - name: generate\n    request: A00002U\n";
// The names are spelled unlike the commands file, in case and with hyphens, yet are reported as it
// spells them: Key under LMK and Key check value.
const char* const kGenerateVolatile =
    "steps:\n  - name: generate\n    request: A00002U\n    volatile: [key under LMK, Key-check-value]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ComparedReplies,
    testing::Values(
        PeerCase{"EqualReplies", kDiagnostics, "ND007B4D1C9E2F6A80350007-E000", "ND007B4D1C9E2F6A80350007-E000", true,
                 {}, std::nullopt, {}},
        PeerCase{"OneFieldDiffers", kDiagnostics, "ND007B4D1C9E2F6A80350007-E000", "ND007B4D1C9E2F6A80350007-E001",
                 false, {"Firmware number"}, 28, {}},
        PeerCase{"ErrorCodeDiffers", kDiagnostics, "ND007B4D1C9E2F6A80350007-E000", "ND15", false,
                 {"", "LMK check value", "Firmware number"}, 2, {}},
        PeerCase{"VolatileFieldsDiffer", kGenerateVolatile, "A100" + kKeyA + "ABCDEF", "A100" + kKeyB + "123456",
                 true, {}, std::nullopt, {"Key under LMK", "Key check value"}},
        PeerCase{"VolatileFieldOfAnotherLength", kGenerateVolatile, "A100" + kKeyA + "ABCDEF",
                 "A100" + kKeyA.substr(1, 16) + "ABCDEF", false, {"Key under LMK"}, 4, {}},
        PeerCase{"KeyDiffersWithTheSameCheckValue", kGenerate, "A100" + kKeyA + "ABCDEF", "A100" + kKeyB + "ABCDEF",
                 true, {}, std::nullopt, {"Key under LMK"}},
        PeerCase{"KeyAndCheckValueDiffer", kGenerate, "A100" + kKeyA + "ABCDEF", "A100" + kKeyB + "ABCDE0", false,
                 {"Key under LMK", "Key check value"}, 5, {}},
        PeerCase{"CheckValueAloneDiffers", kGenerate, "A100" + kKeyA + "ABCDEF", "A100" + kKeyA + "ABCDE0", false,
                 {"Key check value"}, 42, {}}),
    [](const testing::TestParamInfo<PeerCase>& named) { return std::string(named.param.name); });

// Bytes the table cannot read are compared as bytes.
TEST(CompareReplies, WithoutFieldsNamesTheFirstDifferingByte)
{
    const auto comparison = vaultcheck::CompareReplies({"ZZ00abc", nullptr}, {"ZZ00abd", nullptr}, nullptr, {});
    EXPECT_FALSE(comparison.same);
    EXPECT_EQ(comparison.firstDifference, 6u);
    EXPECT_TRUE(comparison.fields.empty());
    // When one body is the start of the other, the difference is where the shorter one ends:
    // offset 4, the first character that ZZ00 lacks.
    const auto longer = vaultcheck::CompareReplies({"ZZ00", nullptr}, {"ZZ00x", nullptr}, nullptr, {});
    EXPECT_EQ(longer.firstDifference, 4u);
}

hsmsim::ServerConfig racalListener(const std::string& errorCode = {})
{
    hsmsim::ServerConfig config;
    // Port 0 lets the system pick a free one, so several servers can run at once; port(0) then
    // asks for the port of listener 0.
    config.listeners = {{{vaultcheck::CommandType::Racal, kHeader, 0, errorCode}, "127.0.0.1", 0}};
    return config;
}

// The middle step depends on the first: check captures the 6 characters after ND00, 7B4D1C, and B2
// is expected to echo them after B300. A failed capture therefore breaks a later step too.
const char* const kChain = R"yaml(
steps:
  - name: diagnostics
    request: NC
    capture: {check: "^ND00(.{6})"}
  - name: echo
    request: "B2${check}"
    expect: {reply: "^B3007B4D1C$"}
  - name: counted
    repeat: 2
    request: "NO0${i}"
)yaml";

TEST(SuiteComparison, CarriesEachSidesCapturesAndFindsTheStepsThatDiffer)
{
    hsmsim::Server a(racalListener());
    hsmsim::Server same(racalListener());
    hsmsim::Server erring(racalListener("15"));
    std::vector<std::string> streamed;
    const CompareRun alike = compared(testsupport::ParsedSuite(kChain), a.port(0), same.port(0), nullptr, &streamed);
    EXPECT_EQ(streamed, (std::vector<std::string>{"diagnostics", "echo", "counted"}));
    EXPECT_EQ(alike.differing(), 0u);
    ASSERT_EQ(alike.steps.size(), 3u);
    EXPECT_TRUE(alike.steps[1].passed(Side::A));
    EXPECT_TRUE(alike.steps[1].passed(Side::B));
    EXPECT_EQ(alike.steps[2].runs, 2u);
    EXPECT_EQ(alike.steps[2].latencyA.count(), 2u);
    // 1 + 1 + 2 exchanges, the counted step adding one latency for each repeat.
    EXPECT_EQ(alike.latencyB.count(), 4u);

    const CompareRun apart = compared(testsupport::ParsedSuite(kChain), a.port(0), erring.port(0));
    // All three steps differ, for two reasons: diagnostics and counted get error code 15 from B,
    // and echo is sent to A alone because B has no value for check.
    EXPECT_EQ(apart.differing(), 3u);
    EXPECT_TRUE(apart.steps[0].passed(Side::A));
    // B's capture found nothing: its echo was not sent, A's was.
    EXPECT_FALSE(apart.steps[0].passed(Side::B));
    ASSERT_TRUE(apart.steps[1].failureB);
    EXPECT_EQ(apart.steps[1].failureB->failure, vaultcheck::StepFailure::MissingVariable);
    EXPECT_TRUE(apart.steps[1].passed(Side::A));
    ASSERT_TRUE(apart.steps[2].firstDifference);
    ASSERT_FALSE(apart.steps[2].firstDifference->comparison.fields.empty());
    EXPECT_EQ(apart.steps[2].firstDifference->comparison.fields[0].part, ReplyPart::ErrorCode);
    EXPECT_EQ(apart.steps[2].firstDifference->comparison.fields[0].b, "15");
}

TEST(SuiteComparison, NamesTheSideThatCannotBeReached)
{
    hsmsim::Server a(racalListener());
    const std::uint16_t nobody = testsupport::unusedPort();
    // The dead port is put on either side in turn, so a run that blamed the same side both times
    // would fail.
    for (const auto& [side, portA, portB] : {std::tuple{Side::B, a.port(0), nobody}, std::tuple{Side::A, nobody, a.port(0)}}) {
        const CompareRun run = compared(testsupport::ParsedSuite(kChain), portA, portB);
        ASSERT_TRUE(run.unreachableSide);
        EXPECT_EQ(*run.unreachableSide, side);
        EXPECT_EQ(run.unreachable, vaultcheck::Outcome::ConnectFailed);
        EXPECT_EQ(run.steps[0].runs, 0u);
    }
}

TEST(SuiteComparison, AStopEndsItBeforeTheNextPair)
{
    hsmsim::Server a(racalListener());
    hsmsim::Server b(racalListener());
    vaultcheck::LoadStop stop;
    CompareSetup setup{inputsFor(a.port(0)), inputsFor(b.port(0)), &table(), 3, false};
    std::vector<std::string> streamed;
    const CompareRun run = vaultcheck::RunComparison(
        testsupport::ParsedSuite(kChain), setup,
        [&](const vaultcheck::ComparedStep& step) {
            streamed.push_back(step.name);
            // Asked for as the first step is handed over, after its 3 runs. The step that was next
            // is still handed over, with 0 runs, and the one after it is not, which is why
            // streamed ends with echo.
            stop.request();
        },
        &stop);
    EXPECT_TRUE(run.interrupted);
    EXPECT_EQ(run.steps[0].runs, 3u);
    EXPECT_EQ(run.steps[1].runs, 0u);
    EXPECT_EQ(streamed, (std::vector<std::string>{"diagnostics", "echo"}));
}

TEST(SuiteComparison, RefusesAVolatileNameTheReplyDoesNotHave)
{
    const Suite suite = testsupport::ParsedSuite("steps:\n  - request: NC\n    volatile: [Firmware number]\n"
                                "  - request: A00002U\n    volatile: [key check value, Key under ZPK]\n");
    const auto error = vaultcheck::CheckVolatileFields(suite, table());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem, vaultcheck::SuiteProblem::UnknownField);
    EXPECT_EQ(error->detail, "Key under ZPK (A0's reply fields: Key under LMK, Key under ZMK, Key check value)");
    EXPECT_EQ(error->line, 5);
    EXPECT_EQ(error->column, 33);
    EXPECT_FALSE(vaultcheck::CheckVolatileFields(testsupport::ParsedSuite("steps:\n  - request: NC\n    volatile: [firmware_number]\n"),
                                                 table()));
}

} // namespace
