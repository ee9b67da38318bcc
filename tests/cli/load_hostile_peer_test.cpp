// vaultcheck-cli's load mode as a process against RACAL peers that
// misbehave on purpose: one that answers a request twice, one that answers
// with error codes that are not text, and a listener whose connects never
// complete. What the report counts is what the run decided.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "full_backlog.h"
#include "loopback_peer.h"
#include "program_child.h"
#include "test_sockets.h"

namespace {

using namespace std::chrono_literals;

// The bytes a peer sends for the n-th request it took (from 1, over all
// connections), whose header was header.
using ReplyScript = std::function<std::string(std::uint64_t n, const std::string& header)>;

// A RACAL reply frame: header, "ND", the error code.
std::string racalReply(const std::string& header, const std::string& code)
{
    const std::string body = header + "ND" + code;
    return std::string{static_cast<char>(body.size() >> 8), static_cast<char>(body.size() & 0xFF)} + body;
}

// A RACAL peer on loopback (header 4) that answers each request it reads
// by a script, on every connection it accepts.
class ScriptedRacalPeer {
public:
    explicit ScriptedRacalPeer(ReplyScript script) : script_(std::move(script))
    {
        listener_ = testsupport::listenOnLoopback(port_);
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~ScriptedRacalPeer()
    {
        stopping_ = true;
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (std::thread& connection : connections_) {
            connection.join();
        }
        testsupport::CloseSocket(listener_);
    }
    ScriptedRacalPeer(const ScriptedRacalPeer&) = delete;
    ScriptedRacalPeer& operator=(const ScriptedRacalPeer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    void acceptAll()
    {
        while (!stopping_) {
            testsupport::PollEntry entry{listener_, POLLIN, 0};
            if (testsupport::PollSockets(&entry, 1, 20) <= 0) {
                continue;
            }
            const testsupport::Socket fd = testsupport::AcceptFrom(listener_);
            if (fd == testsupport::kNoSocket) {
                continue;
            }
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(testsupport::Socket fd)
    {
        std::string held;
        char chunk[4096];
        while (!stopping_) {
            testsupport::PollEntry entry{fd, POLLIN, 0};
            if (testsupport::PollSockets(&entry, 1, 20) <= 0) {
                continue;
            }
            const auto got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) {
                break;
            }
            held.append(chunk, static_cast<std::size_t>(got));
            std::string replies;
            while (held.size() >= 2) {
                const std::size_t size = static_cast<unsigned char>(held[0]) << 8 | static_cast<unsigned char>(held[1]);
                if (held.size() < 2 + size) {
                    break;
                }
                replies += script_(++taken_, held.substr(2, 4));
                held.erase(0, 2 + size);
            }
            for (std::size_t sent = 0; sent < replies.size();) {
                const auto n =
                    ::send(fd, replies.data() + sent, static_cast<int>(replies.size() - sent), testsupport::kNoSigpipe);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
        testsupport::CloseSocket(fd);
    }

    ReplyScript script_;
    testsupport::Socket listener_ = testsupport::kNoSocket;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> taken_{0};
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A load run of NC requests with header 4 against port, its JSON report.
struct LoadRun {
    int status = -1;
    nlohmann::json report;
    std::string out;
};

LoadRun runLoad(std::uint16_t port, std::vector<std::string> extra, std::chrono::milliseconds limit = 120s)
{
    std::vector<std::string> args{"--type",   "racal", "--header", "4",
                                  "--format", "json",  "--port",   std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"127.0.0.1", "NC"});
    testsupport::ProgramChild cli(VAULTCHECK_CLI, args);
    const testsupport::ProgramRun run = cli.finish(limit);
    LoadRun result{run.status, nlohmann::json(), run.out};
    if (nlohmann::json::accept(run.out)) {
        result.report = nlohmann::json::parse(run.out);
    }
    return result;
}

// --- Replies that answer no request in flight, with --header-seq ---

// Which of the 2,000 replies the peer sends wrong, and how.
enum class Stray { SentTwice, RepeatedLater, ForeignHeader };

struct StrayCase {
    const char* name;
    Stray stray;
    const char* pipeline;
    std::uint64_t replies;
    std::uint64_t notEchoed;
    int status;
};

void PrintTo(const StrayCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrayReply : public testing::TestWithParam<StrayCase> { };

// One reply in 2,000 answers no request in flight. It is counted; one that
// repeats a header already answered is dropped, and one whose header was
// never sent is taken as the oldest request's reply, not echoed. Either
// way the replies after it still pair with their requests, on the same
// connection: the one stray costs at most one request.
TEST_P(StrayReply, CostsAtMostOneRequestAndTheRunGoesOn)
{
    const StrayCase& c = GetParam();
    ScriptedRacalPeer peer([&c](std::uint64_t n, const std::string& header) {
        const std::string reply = racalReply(header, "00");
        switch (c.stray) {
        case Stray::SentTwice:
            return n == 10 ? reply + reply : reply;
        case Stray::RepeatedLater:
            // One worker: the n-th request's header is n.
            return n == 12 ? reply + racalReply("0010", "00") : reply;
        case Stray::ForeignHeader:
            return n == 10 ? racalReply("ZZZZ", "00") : reply;
        }
        return reply;
    });
    const LoadRun run =
        runLoad(peer.port(), {"--header-seq", "--repeat", "2000", "--connection", "keep", "--pipeline", c.pipeline});
    ASSERT_TRUE(run.report.is_object()) << run.out;
    EXPECT_EQ(run.report["exchanges"], 2000) << run.out;
    EXPECT_EQ(run.report["outcomes"]["reply"], c.replies) << run.out;
    EXPECT_EQ(run.report["outcomes"]["header_not_echoed"], c.notEchoed) << run.out;
    EXPECT_EQ(run.report["stray_replies"], 1) << run.out;
    EXPECT_EQ(run.report["connections_opened"], 1) << run.out;
    EXPECT_EQ(run.status, c.status) << run.out;
}

// clang-format off
const StrayCase kStrays[] = {
    {"SentTwiceOneInFlight", Stray::SentTwice, "1", 2000, 0, 0},
    {"SentTwiceEightInFlight", Stray::SentTwice, "8", 2000, 0, 0},
    {"RepeatedLaterEightInFlight", Stray::RepeatedLater, "8", 2000, 0, 0},
    {"ForeignHeaderOneInFlight", Stray::ForeignHeader, "1", 1999, 1, 4},
    {"ForeignHeaderEightInFlight", Stray::ForeignHeader, "8", 1999, 1, 4},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, StrayReply, testing::ValuesIn(kStrays),
                         [](const testing::TestParamInfo<StrayCase>& p) { return p.param.name; });

// --- Error codes that are not text ---

// Half the replies carry the code FF FE, half FF FD: two codes, each
// counted apart, under keys that a JSON reader keeps apart.
TEST(LoadErrorCodes, AreDistinctEscapedKeysThatCountEveryReply)
{
    ScriptedRacalPeer peer([](std::uint64_t n, const std::string& header) {
        return racalReply(header, n % 2 == 0 ? "\xFF\xFE" : "\xFF\xFD");
    });
    for (const char* connection : {"new", "keep"}) {
        const LoadRun run = runLoad(peer.port(), {"--repeat", "1000", "--connection", connection});
        ASSERT_TRUE(run.report.is_object()) << run.out;
        const nlohmann::json& codes = run.report["error_codes"];
        EXPECT_EQ(codes.size(), 2u) << codes.dump();
        std::uint64_t counted = 0;
        for (const auto& [code, count] : codes.items()) {
            counted += count.get<std::uint64_t>();
        }
        EXPECT_EQ(counted, 1000u) << codes.dump();
        EXPECT_EQ(codes.value("\\xff\\xfe", 0), 500) << codes.dump();
        EXPECT_EQ(codes.value("\\xff\\xfd", 0), 500) << codes.dump();
    }
}

// --- Connects that never complete ---

// A listener whose accept queue is full, a connect limit of 60 s and a
// reply limit of 2 s: a connect in flight at the end of the duration, or
// at a SIGINT, is given up within the reply limit after it, counted
// abandoned, and the report comes. Without that the run waits out the
// connect limit.
struct HangingConnectCase {
    const char* name;
    const char* connection;
    bool interrupted;
};

void PrintTo(const HangingConnectCase& c, std::ostream* os)
{
    *os << c.name;
}

class HangingConnect : public testing::TestWithParam<HangingConnectCase> { };

TEST_P(HangingConnect, IsAbandonedWithinTheReplyLimit)
{
    const HangingConnectCase& c = GetParam();
    testsupport::FullBacklog backlog;
    testsupport::ProgramChild cli(VAULTCHECK_CLI,
                                  {"--type", "cpcc", "--format", "json", "--connect-timeout", "60", "--timeout", "2",
                                   "--duration", c.interrupted ? "3600" : "1", "--connection", c.connection, "--port",
                                   std::to_string(backlog.port()), "127.0.0.1", "01"});
    auto from = std::chrono::steady_clock::now();
    if (c.interrupted) {
        // Time for the connect to be under way; the signal ends the run
        // whenever it comes.
        std::this_thread::sleep_for(500ms);
        from = std::chrono::steady_clock::now();
        cli.signal(SIGINT);
    }
    const testsupport::ProgramRun run = cli.finish(180s);
    const auto took = std::chrono::steady_clock::now() - from;
    EXPECT_EQ(run.status, c.interrupted ? 130 : 4) << run.out;
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["interrupted"], c.interrupted) << run.out;
    EXPECT_EQ(report["abandoned"], report["exchanges"]) << run.out;
    EXPECT_EQ(report["connect_failures"], 0) << run.out;
    EXPECT_EQ(report["outcomes"]["connect_failed"], 0) << run.out;
    // The end and the reply limit after it: 3 s at most from the start, 2 s
    // from the signal; the bound, three times that, only catches the wait
    // for the 60 s connect limit.
    EXPECT_LT(took, c.interrupted ? 6s : 9s);
}

// clang-format off
const HangingConnectCase kHangingConnects[] = {
    {"DurationConnectionPerExchange", "new", false},
    {"DurationKeptOpen", "keep", false},
    {"SigintConnectionPerExchange", "new", true},
    {"SigintKeptOpen", "keep", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, HangingConnect, testing::ValuesIn(kHangingConnects),
                         [](const testing::TestParamInfo<HangingConnectCase>& p) { return p.param.name; });

} // namespace
