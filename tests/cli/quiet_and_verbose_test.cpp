// vaultcheck-cli as a process against a peer whose RACAL reply holds more
// bytes than its prefix declares: the same reply on standard output with
// -q, -v or neither; the note beside it only without -q; the trace, with
// the prefix's count against what followed, only with -v.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "loopback_peer.h"
#include "program_run.h"
#include "result_messages.h"

namespace {

using testsupport::LoopbackPeer;
using testsupport::PeerScript;

struct Said {
    testsupport::ProgramRun run;
    std::string err;
};

Said runCli(const std::string& flags, std::uint16_t port)
{
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() /
        ("vaultcheck-cli-err-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(port));
    Said said;
    said.run = testsupport::runProgram(VAULTCHECK_CLI,
                                       flags + " --type racal --header 0 --port " + std::to_string(port) +
                                           " 127.0.0.1 NC 2>'" + errFile.string() + "'",
                                       "LC_ALL=C; export LC_ALL; exec ");
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    said.err = text.str();
    std::filesystem::remove(errFile);
    return said;
}

struct FlagCase {
    const char* name;
    const char* flags;
    bool note;  // the note on extra bytes
    bool trace; // the -v lines
};

void PrintTo(const FlagCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuietAndVerbose : public testing::TestWithParam<FlagCase> { };

TEST_P(QuietAndVerbose, KeepTheReplyAndSayOnlyWhatIsAskedFor)
{
    const FlagCase& c = GetParam();
    // Declares 4 bytes, 7 follow.
    LoopbackPeer peer(PeerScript{.reply = {0x00, 0x04, 'N', 'D', '0', '0', 'x', 'y', 'z'}});
    const Said said = runCli(c.flags, peer.port());
    EXPECT_EQ(said.run.status, 0) << said.err;
    EXPECT_EQ(said.run.out, "ND00xyz\n");
    const bool noted = said.err.find(vaultcheck::texts::FillPlaceholders(vaultcheck::texts::kReplyExtra.en, {"4 bytes", "3 bytes"})) !=
        std::string::npos;
    EXPECT_EQ(noted, c.note) << said.err;
    EXPECT_EQ(said.err.find("length prefix 0004: declares 4 bytes, 7 follow") != std::string::npos, c.trace)
        << said.err;
    EXPECT_EQ(said.err.find("0000: 00 04 4e 44 30 30 78 79 7a                       ..ND00xyz") != std::string::npos,
              c.trace)
        << said.err;
    EXPECT_EQ(said.err.find("response code ND (offset 0002)") != std::string::npos, c.trace) << said.err;
    EXPECT_EQ(said.err.find("] timing: connect ") != std::string::npos, c.trace) << said.err;
    if (!c.note && !c.trace) {
        EXPECT_EQ(said.err, "");
    }
}

// clang-format off
const FlagCase kFlags[] = {
    {"Neither", "", true, false},
    {"Quiet", "-q", false, false},
    {"Verbose", "-v", true, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, QuietAndVerbose, testing::ValuesIn(kFlags),
                         [](const testing::TestParamInfo<FlagCase>& p) { return p.param.name; });

TEST(QuietAndVerbose, QuietStillSaysWhyAnExchangeFailed)
{
    const std::uint16_t port = testsupport::unusedPort();
    const Said said = runCli("-q", port);
    EXPECT_EQ(said.run.status, 3);
    EXPECT_EQ(said.run.out, "");
    EXPECT_NE(said.err.find("cannot connect to the HSM at 127.0.0.1:" + std::to_string(port)), std::string::npos) << said.err;
}

} // namespace
