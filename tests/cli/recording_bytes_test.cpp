// vaultcheck-cli run --record as a process against peers whose bytes the
// text forms cannot carry: a TRX48 reply as long as the reply area (its
// exact pattern would be past a pattern's bounds) and a RACAL request that
// is no UTF-8. The recording is written, and run again against the same
// peer it sends the same bytes and passes; against a peer answering one
// byte otherwise it fails; hsmsim --replay answers it as the peer did.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "loopback_peer.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "server_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;

using testsupport::ContentOf;
using testsupport::ScratchFolder;

testsupport::PeerScript replying(Bytes reply)
{
    testsupport::PeerScript script;
    script.reply = std::move(reply);
    return script;
}

struct BytesCase {
    const char* name;
    const char* request; // as the request file holds it
    const char* options; // the target on the command line
    Bytes reply;         // the peer's whole reply, framing and all
    Bytes other;         // one byte otherwise
    const char* written; // what the recording writes for it
    const char* simPort; // hsmsim's port option for the type
};

void PrintTo(const BytesCase& c, std::ostream* out)
{
    *out << c.name;
}

Bytes areaLongReply(unsigned char last)
{
    Bytes reply(4096);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        reply[i] = static_cast<unsigned char>(i * 7);
    }
    reply.back() = last;
    return reply;
}

const BytesCase kCases[] = {
    {"Trx48ReplyAsLongAsTheReplyArea", "0102", "--type trx48", areaLongReply(1), areaLongReply(2), "reply_hex: \"",
     "--trx48-port"},
    {"RacalRequestThatIsNoUtf8", "A0\xFF\xFEOK", "--type racal --header 0", {0, 4, 'A', '1', '0', '0'},
     {0, 4, 'A', '1', '0', '1'}, "request_hex: \"4130FFFE4F4B\"", "--racal-port"},
};

class RecordingBytes : public testing::TestWithParam<BytesCase> { };

TEST_P(RecordingBytes, LoadBackAndPassAgainstTheSamePeer)
{
    const BytesCase& c = GetParam();
    const ScratchFolder folder("record-bytes-" + std::string(c.name));
    std::ofstream(folder.file("requests.txt"), std::ios::binary) << c.request << "\n";
    testsupport::LoopbackPeer peer(replying(c.reply));
    const std::string target = std::string(c.options) + " --address 127.0.0.1 -p " + std::to_string(peer.port());

    const auto recorded = testsupport::runProgram(
        VAULTCHECK_CLI, "run " + folder.file("requests.txt") + " " + target + " --record " + folder.file("rec.yaml") +
            " 2>&1");
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    const std::string recording = ContentOf(folder.file("rec.yaml"));
    EXPECT_NE(recording.find(c.written), std::string::npos) << recording;
    const Bytes firstRequest = peer.received();

    const auto again = testsupport::runProgram(VAULTCHECK_CLI, "run " + folder.file("rec.yaml") + " 2>&1");
    EXPECT_EQ(again.status, 0) << again.out;
    // The second request is the first's bytes again.
    const Bytes both = peer.received();
    ASSERT_EQ(both.size(), 2 * firstRequest.size());
    EXPECT_TRUE(std::equal(firstRequest.begin(), firstRequest.end(), both.begin() + firstRequest.size()));

    testsupport::LoopbackPeer otherPeer(replying(c.other));
    const auto other = testsupport::runProgram(
        VAULTCHECK_CLI, "run " + folder.file("rec.yaml") + " -p " + std::to_string(otherPeer.port()) + " 2>&1");
    EXPECT_EQ(other.status, 8) << other.out;

    std::vector<std::string> sim{"--quiet", "--trx48-port", "-1", "--racal-port", "-1", "--cpcc-port", "-1"};
    for (std::size_t i = 0; i + 1 < sim.size(); ++i) {
        if (sim[i] == c.simPort) {
            sim[i + 1] = "0";
        }
    }
    sim.insert(sim.end(), {"--replay", folder.file("rec.yaml")});
    testsupport::ServerProcess replay(HSMSIM, sim);
    const auto replayed = testsupport::runProgram(
        VAULTCHECK_CLI, "run " + folder.file("rec.yaml") + " -p " + std::to_string(replay.port()) + " 2>&1");
    EXPECT_EQ(replayed.status, 0) << replayed.out;
}

INSTANTIATE_TEST_SUITE_P(Table, RecordingBytes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BytesCase>& param) { return std::string(param.param.name); });

} // namespace
