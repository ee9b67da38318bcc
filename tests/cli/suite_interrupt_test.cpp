// vaultcheck-cli run interrupted as a process: the first SIGINT or SIGTERM
// lets the step in flight finish and sends no other; the summary, the
// JUnit report (the steps not run skipped) and the recording of what was
// done are written, and the status is 128 plus the signal's number. A
// second signal ends it at once, leaving no earlier run's report behind.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_peer.h"
#include "program_child.h"
#include "test_sockets.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kHeader = 4;

// A RACAL peer that answers every request at once but the one numbered
// held (from 1), which it holds until released: a step in flight for as
// long as the test wants.
class HoldingPeer {
public:
    explicit HoldingPeer(int held) : held_(held)
    {
        listener_ = testsupport::listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~HoldingPeer()
    {
        release();
        stopping_ = true;
        thread_.join();
        testsupport::CloseSocket(listener_);
    }

    std::uint16_t port() const { return port_; }

    // Waits until count requests have come, up to a minute (a hang).
    bool requestsReach(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return requests_ >= count; });
    }
    int requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    bool readAll(testsupport::Socket fd, unsigned char* into, std::size_t size)
    {
        for (std::size_t got = 0; got < size;) {
            testsupport::PollEntry entry{fd, POLLIN, 0};
            if (stopping_) {
                return false;
            }
            if (testsupport::PollSockets(&entry, 1, 20) <= 0) {
                continue;
            }
            const auto n = ::recv(fd, reinterpret_cast<char*>(into) + got, static_cast<int>(size - got), 0);
            if (n <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    void serve()
    {
        while (!stopping_) {
            testsupport::PollEntry entry{listener_, POLLIN, 0};
            if (testsupport::PollSockets(&entry, 1, 20) <= 0) {
                continue;
            }
            const testsupport::Socket fd = testsupport::AcceptFrom(listener_);
            if (fd != testsupport::kNoSocket) {
                answer(fd);
                testsupport::CloseSocket(fd);
            }
        }
    }

    void answer(testsupport::Socket fd)
    {
        unsigned char prefix[2];
        if (!readAll(fd, prefix, 2)) {
            return;
        }
        std::vector<unsigned char> body(static_cast<std::size_t>(prefix[0] << 8 | prefix[1]));
        if (body.size() < kHeader || !readAll(fd, body.data(), body.size())) {
            return;
        }
        {
            std::unique_lock lock(mutex_);
            const int number = ++requests_;
            changed_.notify_all();
            if (number == held_) {
                changed_.wait(lock, [&] { return released_ || stopping_.load(); });
            }
        }
        std::string reply(body.begin(), body.begin() + kHeader);
        reply += "ND00";
        const std::string framed = std::string{'\0', static_cast<char>(reply.size())} + reply;
        ::send(fd, framed.data(), static_cast<int>(framed.size()), testsupport::kNoSigpipe);
    }

    int held_;
    testsupport::Socket listener_ = testsupport::kNoSocket;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int requests_ = 0;
    bool released_ = false;
    std::thread thread_;
};

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A folder with a six-step suite for the peer, and a report and recording
// an earlier run left there.
struct Workspace {
    explicit Workspace(std::uint16_t port)
    {
        folder = fs::temp_directory_path() /
            ("vaultcheck-suite-interrupt-" + std::to_string(::getpid()) + "-" + std::to_string(port));
        fs::create_directories(folder);
        std::ofstream(folder / "six.yaml") << "target: {address: 127.0.0.1, port: " << port
                                           << ", type: racal, header: 4, timeout: 600}\n"
                                              "steps:\n"
                                              "  - {name: s1, request: NC}\n  - {name: s2, request: NC}\n"
                                              "  - {name: s3, request: NC}\n  - {name: s4, request: NC}\n"
                                              "  - {name: s5, request: NC}\n  - {name: s6, request: NC}\n";
        std::ofstream(folder / "report.xml") << "an earlier run's report";
        std::ofstream(folder / "recorded.yaml") << "an earlier run's recording";
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::vector<std::string> arguments() const
    {
        return {"run", (folder / "six.yaml").string(), "--report", "junit", (folder / "report.xml").string(),
                "--record", (folder / "recorded.yaml").string()};
    }
    // Anything in the folder besides the suite and the files named.
    std::vector<std::string> strays() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "six.yaml" && name != "report.xml" && name != "recorded.yaml") {
                found.push_back(name);
            }
        }
        return found;
    }
    fs::path folder;
};

struct SignalCase {
    const char* name;
    int signal;
    int status;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class SuiteCliInterrupted : public testing::TestWithParam<SignalCase> { };

TEST_P(SuiteCliInterrupted, FinishesTheStepInFlightAndReportsWhatWasDone)
{
    const SignalCase& c = GetParam();
    HoldingPeer peer(3);
    const Workspace work(peer.port());
    testsupport::ProgramChild cli(VAULTCHECK_CLI, work.arguments());
    ASSERT_TRUE(peer.requestsReach(3));
    cli.signal(c.signal);
    ASSERT_TRUE(cli.waitForError("interrupted", 30s));
    peer.release();
    const testsupport::ProgramRun run = cli.finish(60s);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(peer.requests(), 3) << "no step is sent after the signal";
    EXPECT_NE(run.out.find("PASS  s3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3 passed, 0 failed, 3 skipped (interrupted)\n"), std::string::npos) << run.out;

    const std::string report = contentOf(work.folder / "report.xml");
    EXPECT_NE(report.find("<testsuite name="), std::string::npos) << report;
    EXPECT_NE(report.find("tests=\"6\" failures=\"0\" skipped=\"3\""), std::string::npos) << report;
    EXPECT_EQ(occurrences(report, "<skipped message=\"interrupted\"/>"), 3u) << report;
    EXPECT_NE(report.find("name=\"s3\" time="), std::string::npos) << report;
    const std::string recording = contentOf(work.folder / "recorded.yaml");
    EXPECT_EQ(occurrences(recording, "request_hex:"), 3u) << recording;
    EXPECT_TRUE(work.strays().empty()) << work.strays().front();
}

// clang-format off
const SignalCase kSignals[] = {
    {"Sigint", SIGINT, 130},
    {"Sigterm", SIGTERM, 143},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, SuiteCliInterrupted, testing::ValuesIn(kSignals),
                         [](const testing::TestParamInfo<SignalCase>& p) { return p.param.name; });

// The step in flight is held for good: a second signal ends the run at
// once, and the earlier run's report and recording are gone, not left to
// pass for this run's.
TEST(SuiteCli, ASecondSignalEndsTheRunAtOnceAndLeavesNoEarlierReport)
{
    HoldingPeer peer(3);
    const Workspace work(peer.port());
    testsupport::ProgramChild cli(VAULTCHECK_CLI, work.arguments());
    ASSERT_TRUE(peer.requestsReach(3));
    cli.signal(SIGINT);
    ASSERT_TRUE(cli.waitForError("interrupted", 30s));
    cli.signal(SIGINT);
    // Far below the step's 600 s reply limit; the bound only catches a hang.
    const testsupport::ProgramRun run = cli.finish(60s);
    EXPECT_EQ(run.status, 130);
    EXPECT_FALSE(fs::exists(work.folder / "report.xml")) << contentOf(work.folder / "report.xml");
    EXPECT_FALSE(fs::exists(work.folder / "recorded.yaml")) << contentOf(work.folder / "recorded.yaml");
    EXPECT_TRUE(work.strays().empty()) << work.strays().front();
}

// compare stopped the same way: the pair in flight finishes on both
// sides, no later step goes to either, and the table, the report (the
// steps not compared skipped) and the plot hold what was compared.
TEST_P(SuiteCliInterrupted, ACompareEndsWithWhatWasCompared)
{
    const SignalCase& c = GetParam();
    HoldingPeer a(1000);
    HoldingPeer b(3);
    const Workspace work(a.port());
    const std::string plot = (work.folder / "plot.svg").string();
    testsupport::ProgramChild cli(VAULTCHECK_CLI,
                                  {"compare", (work.folder / "six.yaml").string(), "--against", "127.0.0.1",
                                   "--against-port", std::to_string(b.port()), "--report", "junit",
                                   (work.folder / "report.xml").string(), "--plot", plot});
    ASSERT_TRUE(b.requestsReach(3));
    cli.signal(c.signal);
    ASSERT_TRUE(cli.waitForError("interrupted", 30s));
    b.release();
    const testsupport::ProgramRun run = cli.finish(60s);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(a.requests(), 3) << "no step goes to A after the signal";
    EXPECT_EQ(b.requests(), 3) << "no step goes to B after the signal";
    EXPECT_NE(run.out.find("s3  PASS      PASS      same"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("s4  NOT RUN   NOT RUN   not compared"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("interrupted: the steps after were not compared"), std::string::npos) << run.out;
    const std::string report = contentOf(work.folder / "report.xml");
    EXPECT_NE(report.find("tests=\"6\" failures=\"0\" skipped=\"3\""), std::string::npos) << report;
    EXPECT_NE(contentOf(plot).find("</svg>"), std::string::npos);
}

} // namespace
