// vaultcheck-cli run --record as a process against a peer whose reply holds
// a generated key: the recording checks the reply field by field, a field
// marked volatile (in the suite or by --volatile) by its kind and length
// only. Run again against a peer answering a fresh key it passes when the
// key is volatile and fails when it is not; a key that is cut short or no
// hex fails either way; the suite step's own max_ms and capture are kept.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "loopback_peer.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;

using testsupport::ContentOf;
using testsupport::ScratchFolder;

// A RACAL reply without header: "A100", the key under LMK, its check value.
testsupport::PeerScript generated(const std::string& key, const std::string& check = "9E2F6A")
{
    const std::string body = "A100" + key + check;
    testsupport::PeerScript script;
    script.reply = testsupport::bytesOf(std::string(1, '\0') + static_cast<char>(body.size()) + body);
    return script;
}

constexpr const char* kRecordedKey = "U0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kFreshKey = "U5D8F00A1C3B94E7726F1D0B8A4C36E19";

struct VolatileCase {
    const char* name;
    const char* suiteVolatile; // the step's volatile line, or empty
    const char* recordOptions; // besides --record
    const char* againKey;      // the key the peer answers the rerun with
    const char* againCheck;
    int status;          // of the rerun
    const char* said;    // in its output
};

void PrintTo(const VolatileCase& c, std::ostream* out)
{
    *out << c.name;
}

const VolatileCase kCases[] = {
    {"VolatileInTheSuiteTakesAFreshKey", "    volatile: [key under LMK]\n", "", kFreshKey, "9E2F6A", 0,
     "1 passed, 0 failed"},
    {"NotVolatileAFreshKeyFails", "", "", kFreshKey, "9E2F6A", 8,
     "expected field Key under LMK to match ^U0123456789ABCDEF0123456789ABCDEF$"},
    {"VolatileAtRecordTimeTakesAFreshKey", "", "--volatile key-under_lmk", kFreshKey, "9E2F6A", 0,
     "1 passed, 0 failed"},
    {"VolatileStillHoldsTheOtherFieldsExact", "    volatile: [key under LMK]\n", "", kFreshKey, "000000", 8,
     "expected field Key check value to match ^9E2F6A$"},
    {"VolatileKeyOfAnotherLengthFails", "    volatile: [key under LMK]\n", "", "U0123456789ABCDEF01234567", "", 8,
     "expected field Key under LMK (volatile) to be a key"},
    {"VolatileKeyNotHexFails", "    volatile: [key under LMK]\n", "", "U0123456789ABCDEF0123456789ABCDEG", "9E2F6A", 8,
     "expected field Key under LMK (volatile) to be a key"},
};

class RecordingVolatile : public testing::TestWithParam<VolatileCase> { };

TEST_P(RecordingVolatile, RerunAgainstAFreshReply)
{
    const VolatileCase& c = GetParam();
    const ScratchFolder folder("record-volatile-" + std::string(c.name));
    const std::string commands = std::string(" --commands ") + COMMANDS_JSON;
    std::ofstream(folder.file("suite.yaml")) << "target: {address: 127.0.0.1, type: racal, header: 0}\n"
                                             << "steps:\n  - name: generate\n    command: A0\n"
                                             << "    fields: {mode: \"0\", key type: \"001\", key scheme LMK: U}\n"
                                             << "    expect: {error: \"00\", max_ms: 60000}\n"
                                             << "    capture: {key: \"field:Key under LMK\"}\n"
                                             << c.suiteVolatile;
    testsupport::LoopbackPeer peer(generated(kRecordedKey));
    const auto recorded = testsupport::runProgram(
        VAULTCHECK_CLI, "run " + folder.file("suite.yaml") + " -p " + std::to_string(peer.port()) + commands +
                            " --record " + folder.file("rec.yaml") + " " + c.recordOptions + " 2>&1");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    const std::string recording = ContentOf(folder.file("rec.yaml"));
    // The step's own expectation and capture, and the reply field by field.
    for (const char* kept : {"max_ms: 60000", "\"key\": \"field:Key under LMK\"", "volatile: [\"",
                             "\"Key check value\": \"^9E2F6A$\""}) {
        if (std::string(kept) == "volatile: [\"" && *c.suiteVolatile == '\0' && *c.recordOptions == '\0') {
            EXPECT_EQ(recording.find(kept), std::string::npos) << recording;
            continue;
        }
        EXPECT_NE(recording.find(kept), std::string::npos) << kept << "\n" << recording;
    }
    EXPECT_EQ(recording.find("reply: \"^A100"), std::string::npos) << "field by field, not whole:\n" << recording;

    testsupport::LoopbackPeer again(generated(c.againKey, c.againCheck));
    const auto rerun = testsupport::runProgram(
        VAULTCHECK_CLI, "run " + folder.file("rec.yaml") + " -p " + std::to_string(again.port()) + commands + " 2>&1");
    EXPECT_EQ(rerun.status, c.status) << rerun.out << "\n" << recording;
    EXPECT_NE(rerun.out.find(c.said), std::string::npos) << rerun.out;
}

INSTANTIATE_TEST_SUITE_P(Table, RecordingVolatile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<VolatileCase>& param) { return std::string(param.param.name); });

} // namespace
