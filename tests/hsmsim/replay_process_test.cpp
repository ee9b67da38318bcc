// hsmsim --replay as a process beside vaultcheck-cli: a suite recorded
// against hsmsim in each framing, header and trailer passes against its
// own replay; and a log nobody reads, with the largest replies a recording
// may hold, leaves hsmsim's memory bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "process_status.h"
#include "program_run.h"
#include "raw_client.h"
#include "server_process.h"
#include "spawn_program.h"

#ifdef HSMSIM_REPLAY

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A folder of the test's own, removed at its end.
class Folder {
public:
    explicit Folder(const std::string& name)
        : path_(fs::temp_directory_path() / ("hsmsim_" + name + "_" + std::to_string(::getpid())))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string file(const std::string& name, const std::string& text = {}) const
    {
        const fs::path at = path_ / name;
        if (!text.empty()) {
            std::ofstream(at, std::ios::binary) << text;
        }
        return at.string();
    }

private:
    fs::path path_;
};

struct RecordCase {
    const char* name;
    const char* type;
    int header; // RACAL only
    int trailer;
    const char* steps;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordedSuites : public testing::TestWithParam<RecordCase> { };

std::vector<std::string> listenerOf(const RecordCase& c)
{
    const std::string type = c.type;
    return {"--trx48-port", type == "trx48" ? "0" : "-1", "--racal-port", type == "racal" ? "0" : "-1",
            "--cpcc-port",  type == "cpcc" ? "0" : "-1"};
}

TEST_P(RecordedSuites, PassAgainstTheirOwnReplay)
{
    const RecordCase& c = GetParam();
    const Folder folder(std::string("record_") + c.name);
    const std::string suite =
        folder.file("suite.yaml", std::string("target: {address: 127.0.0.1, type: ") + c.type + "}\nsteps:\n" + c.steps);
    const std::string recording = folder.file("recorded.yaml");
    const std::string lengths = " --header " + std::to_string(c.header) + " --trailer " + std::to_string(c.trailer);
    {
        std::vector<std::string> args = listenerOf(c);
        args.insert(args.end(), {"--header", std::to_string(c.header), "--trailer", std::to_string(c.trailer)});
        const testsupport::ServerProcess hsm(HSMSIM, args);
        const auto recorded = testsupport::runProgram(
            VAULTCHECK_CLI, "run '" + suite + "' -p " + std::to_string(hsm.port()) + lengths + " --record '" +
                recording + "' 2>&1");
        ASSERT_EQ(recorded.status, 0) << recorded.out;
    }
    std::vector<std::string> args = listenerOf(c);
    args.insert(args.end(), {"--replay", recording});
    const testsupport::ServerProcess replay(HSMSIM, args);
    // The recording's own target: its header and trailer lengths as recorded.
    const auto again =
        testsupport::runProgram(VAULTCHECK_CLI, "run '" + recording + "' -p " + std::to_string(replay.port()) + " 2>&1");
    EXPECT_EQ(again.status, 0) << again.out;
}

// clang-format off
const RecordCase kRecordCases[] = {
    {"Trx48", "trx48", 0, 0, "  - {name: one, request: '0102'}\n  - {name: two, request: 'A0B1C2'}\n"},
    {"Cpcc", "cpcc", 0, 0, "  - {name: one, request: '0102'}\n  - {name: two, request: 'A0B1C2'}\n"},
    {"RacalNoHeaderNoTrailer", "racal", 0, 0, "  - {name: nc, request: NC}\n  - {name: echo, request: B2ABCD}\n"},
    {"RacalHeader", "racal", 4, 0, "  - {name: nc, request: NC}\n  - {name: echo, request: B2ABCD}\n"},
    {"RacalTrailer", "racal", 0, 2, "  - {name: nc, request: NC}\n  - {name: echo, request: B2ABCD}\n"},
    {"RacalHeaderAndTrailer", "racal", 8, 5, "  - {name: nc, request: NC}\n  - {name: echo, request: B2ABCD}\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, RecordedSuites, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& p) { return p.param.name; });

// Standard output a pipe nobody reads, and replies as large as a recording
// may hold (4,096 bytes, a line of 8 KiB in hex each), thousands of times:
// the log queue holds a bounded number of bytes, not of lines, so hsmsim
// stays small. Without that bound it held 4,096 such lines, over 32 MiB.
TEST(StalledLog, KeepsHsmsimsMemoryBoundedWhateverTheLinesSize)
{
    const Folder folder("stalled_log");
    const std::string recording =
        folder.file("recorded.yaml", "target: {type: trx48}\nsteps:\n  - recorded: {request_hex: '0102', reply_hex: " +
                                         std::string(2 * 4096, '5') + "}\n");
    const std::string ports = folder.file("ports");
    int unread[2];
    ASSERT_EQ(::pipe(unread), 0);
    const pid_t pid = testsupport::SpawnProgram(HSMSIM,
                                                {"--trx48-port", "0", "--racal-port", "-1", "--cpcc-port", "-1",
                                                 "--replay", recording, "--port-file", ports},
                                                unread[1], -1, {unread[0]});
    ::close(unread[1]);
    ASSERT_GT(pid, 0);
    std::uint16_t port = 0;
    for (int i = 0; i < 500 && port == 0; ++i) {
        std::ifstream in(ports);
        std::string type;
        std::string where;
        if (in >> type >> where) {
            port = static_cast<std::uint16_t>(std::stoi(where.substr(where.rfind(':') + 1)));
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_NE(port, 0) << "hsmsim wrote no port file";
    // Measured from a few exchanges in, so that what serving itself sets
    // up (and a sanitizer's shadow) is in the baseline.
    constexpr int kBaselineAt = 50;
    constexpr int kExchanges = 6000;
    int answered = 0;
    long baseline = -1;
    {
        testsupport::RawClient client(port);
        ASSERT_TRUE(client.connected());
        for (int i = 0; i < kExchanges; ++i) {
            if (!client.send({0x01, 0x02}) || client.read(4096).size() != 4096) {
                break;
            }
            if (++answered == kBaselineAt) {
                baseline = testsupport::statusKiB(pid, "VmHWM");
            }
        }
    }
    const long peak = testsupport::statusKiB(pid, "VmHWM");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(unread[0]);
    EXPECT_EQ(answered, kExchanges);
    ASSERT_GT(baseline, 0);
    // The queue holds at most 1 MiB of lines; 4,096 lines of 8 KiB each
    // would be 32 MiB. AddressSanitizer's quarantine keeps freed lines on
    // purpose (up to 256 MiB), so there only the plain build's figure counts.
    if (!testsupport::underAddressSanitizer()) {
        EXPECT_LT(peak - baseline, 12 * 1024) << "peak resident memory " << peak << " KiB, " << baseline
                                              << " KiB after " << kBaselineAt << " exchanges";
    }
}

} // namespace

#else

TEST(RecordedSuites, NotBuiltWithoutYamlCpp)
{
    GTEST_SKIP() << "hsmsim was built without yaml-cpp: no --replay";
}

#endif
