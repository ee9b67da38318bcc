// hsmsim against hostile clients, in process: bursts against the connection
// limit, slow senders, silent floods, a second process on its port, and the
// log lines and ordering an operator reads.
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "captured_log.h"
#include "log_sink.h"
#include "raw_client.h"
#include "server.h"

namespace {

using hsmsim::Bytes;
using testsupport::CapturedLog;
using testsupport::RawClient;
using vaultcheck::CommandType;
using namespace std::chrono_literals;

hsmsim::ServerConfig cpccOnly(hsmsim::Fault fault = hsmsim::Fault::None)
{
    hsmsim::ServerConfig config;
    config.listeners = {{{CommandType::Cpcc, 0, 0}, "127.0.0.1", 0}};
    config.fault = fault;
    return config;
}

TEST(HsmsimHardening, TheConnectionLimitHoldsUnderBursts)
{
    auto config = cpccOnly();
    config.maxConnections = 10;
    hsmsim::Server server(config);
    std::vector<std::unique_ptr<RawClient>> clients;
    std::size_t mostOpen = 0;
    for (int burst = 0; burst < 50; ++burst) {
        for (int i = 0; i < 4; ++i) {
            clients.push_back(std::make_unique<RawClient>(server.port(0)));
            ASSERT_TRUE(clients.back()->connected());
        }
        mostOpen = std::max(mostOpen, server.stats().open);
    }
    std::this_thread::sleep_for(300ms);
    std::size_t stillOpen = 0;
    for (const auto& client : clients) {
        stillOpen += client->closedByPeer(0) ? 0 : 1;
    }
    EXPECT_LE(mostOpen, 10u);
    EXPECT_LE(stillOpen, 10u);
    EXPECT_EQ(server.stats().evicted, 190u);
    // The newest is among those kept, and it is served.
    ASSERT_TRUE(clients.back()->send({0x00, 0x01, 0x7E}));
    EXPECT_EQ(clients.back()->read(3), (Bytes{0x00, 0x01, 0x7E}));
}

TEST(HsmsimHardening, NoOtherSocketCanJoinTheListeningPort)
{
    hsmsim::Server server(cpccOnly());
    const int intruder = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(intruder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(intruder, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.port(0));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::bind(intruder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(intruder);
}

TEST(HsmsimHardening, ASlowSenderCannotKeepAFrameOpenPastTheIdleLimit)
{
    auto config = cpccOnly();
    config.idleTimeout = 300ms;
    hsmsim::Server server(config);
    RawClient client(server.port(0));
    ASSERT_TRUE(client.send({0x0F, 0xFE})); // promises 4094 bytes
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // A byte every 50 ms keeps the connection busy but the frame never ends.
    while (!closed && std::chrono::steady_clock::now() - start < 3s) {
        closed = !client.send({0x11}) || client.closedByPeer(50);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(server.stats().idledOut, 1u);
}

TEST(HsmsimHardening, ASilentConnectionTakesAFloodAndStillIdlesOut)
{
    auto config = cpccOnly(hsmsim::Fault::Silent);
    config.idleTimeout = 500ms;
    hsmsim::Server server(config);
    RawClient client(server.port(0));
    Bytes frames;
    for (int i = 0; i < 256; ++i) {
        frames.insert(frames.end(), {0x00, 0x0E});
        frames.insert(frames.end(), 14, static_cast<unsigned char>(i));
    }
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < 5s) {
        closed = !client.send(frames) || client.closedByPeer(0);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // The frames were taken and dropped, not held.
    EXPECT_GT(server.stats().requests, 256u);
    EXPECT_EQ(server.stats().overflowed, 0u);
}

TEST(HsmsimHardening, ADelayLongerThanTheIdleLimitStillReplies)
{
    auto config = cpccOnly(hsmsim::Fault::Delay);
    config.idleTimeout = 200ms;
    config.delay = 600ms;
    hsmsim::Server server(config);
    RawClient client(server.port(0));
    ASSERT_TRUE(client.send({0x00, 0x01, 0x42}));
    EXPECT_EQ(client.read(3, 3000), (Bytes{0x00, 0x01, 0x42}));
    EXPECT_EQ(server.stats().idledOut, 0u);
}

// Sends the largest CPCC frames until the server stops taking them: its
// replies fill the client's receive side, its write waits, and it reads no
// more. The client then has replies in flight and has read none.
void fillUntilTheServerWaits(RawClient& client)
{
    const timeval giveUp{0, 200000};
    ::setsockopt(client.fd(), SOL_SOCKET, SO_SNDTIMEO, &giveUp, sizeof giveUp);
    Bytes frame{0x0F, 0xFE};
    frame.resize(2 + 4094, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    while (client.send(frame) && std::chrono::steady_clock::now() - start < 20s) {
    }
}

// A client that sends and never reads stalls the server's write; that
// holds no slot for ever: a write the peer takes nothing of for the idle
// limit ends the connection, so a newcomer gets in.
TEST(HsmsimHardening, AClientThatNeverReadsIsClosedAfterTheIdleLimit)
{
    auto config = cpccOnly();
    config.idleTimeout = 300ms;
    config.maxConnections = 1;
    hsmsim::Server server(config);
    RawClient hog(server.port(0));
    fillUntilTheServerWaits(hog);
    const auto start = std::chrono::steady_clock::now();
    while (server.stats().open != 0 && std::chrono::steady_clock::now() - start < 20s) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(server.stats().open, 0u);
    EXPECT_EQ(server.stats().idledOut, 1u);
    RawClient newcomer(server.port(0));
    ASSERT_TRUE(newcomer.send({0x00, 0x01, 0x7E}));
    EXPECT_EQ(newcomer.read(3), (Bytes{0x00, 0x01, 0x7E}));
}

TEST(HsmsimHardening, IdleAndEvictionClosesAreLogged)
{
    CapturedLog log;
    auto config = cpccOnly();
    config.idleTimeout = 200ms;
    config.maxConnections = 1;
    config.log = log.sink();
    hsmsim::Server server(config);
    RawClient first(server.port(0));
    ASSERT_TRUE(first.connected());
    std::this_thread::sleep_for(50ms);
    RawClient second(server.port(0));
    EXPECT_TRUE(first.closedByPeer());
    EXPECT_TRUE(second.closedByPeer(2000));
    server.stop();
    const std::string text = log.text();
    EXPECT_NE(text.find("evicted to make room, closed"), std::string::npos) << text;
    EXPECT_NE(text.find("idle, closed"), std::string::npos) << text;
}

// A client that reads its replies, if slowly, is no client that never
// reads: however long a write takes to finish, the bytes it takes keep the
// connection alive.
TEST(HsmsimHardening, ASlowReaderIsNotClosed)
{
    auto config = cpccOnly();
    config.idleTimeout = 1000ms;
    hsmsim::Server server(config);
    RawClient reader(server.port(0));
    fillUntilTheServerWaits(reader);
    // 16 KiB every 50 ms for 3 s: the replies in flight take much longer.
    std::size_t taken = 0;
    bool ended = false;
    for (int i = 0; i < 60 && !ended; ++i) {
        const Bytes piece = reader.read(16384, 1000);
        taken += piece.size();
        ended = piece.size() < 16384;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(ended) << taken << " bytes taken";
    EXPECT_EQ(server.stats().idledOut, 0u);
}

TEST(HsmsimHardening, ANewcomerTurnedAwayWhileEveryConnectionIsInAReplyIsLogged)
{
    CapturedLog log;
    auto config = cpccOnly(hsmsim::Fault::Delay);
    config.delay = 1000ms;
    config.maxConnections = 1;
    config.log = log.sink();
    hsmsim::Server server(config);
    RawClient first(server.port(0));
    ASSERT_TRUE(first.send({0x00, 0x01, 0x42}));
    // Its reply is being held back once its request has been read.
    for (int i = 0; i < 200 && server.stats().requests == 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(server.stats().requests, 1u);
    RawClient second(server.port(0));
    EXPECT_TRUE(second.closedByPeer());
    EXPECT_EQ(first.read(3, 3000), (Bytes{0x00, 0x01, 0x42}));
    server.stop();
    EXPECT_NE(log.text().find("no room, every connection in a reply: closed"), std::string::npos) << log.text();
}

TEST(HsmsimHardening, NothingIsServedBeforeTheListenersAreAnnounced)
{
    std::unique_ptr<RawClient> early;
    Bytes answeredWhileAnnouncing;
    hsmsim::Server server(cpccOnly(), [&](const std::vector<std::uint16_t>& ports) {
        // A client may connect and send at once; it waits in the backlog.
        early = std::make_unique<RawClient>(ports.at(0));
        ASSERT_TRUE(early->send({0x00, 0x01, 0x01}));
        answeredWhileAnnouncing = early->read(3, 200);
    });
    EXPECT_TRUE(answeredWhileAnnouncing.empty());
    EXPECT_EQ(early->read(3), (Bytes{0x00, 0x01, 0x01}));
}

TEST(LogSink, AStalledOutputNeitherBlocksNorGrows)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // Room for a thousand of the lines below.
        hsmsim::LogSink log(fds[1], 1000 * 101);
        const auto start = std::chrono::steady_clock::now();
        // Far more than the pipe holds, and nobody reads it.
        for (int i = 0; i < 100000; ++i) {
            log.line(std::string(100, 'x'));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_GT(log.dropped(), 90000u);
        EXPECT_FALSE(log.drain(100ms));
        // Once the output moves again, what waited is written and the drops said.
        std::thread reader([fd = fds[0]] {
            char buffer[65536];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        });
        EXPECT_TRUE(log.drain(5000ms));
        ::close(fds[1]);
        reader.join();
    }
    ::close(fds[0]);
}

// The queue is bounded in bytes, not lines: a stalled output holds at most
// that much whatever each line's size, and the rest is dropped and counted.
TEST(LogSink, AStalledOutputHoldsAtMostItsBytesOfLines)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        hsmsim::LogSink log(fds[1]);
        constexpr std::size_t kLines = 1000;
        constexpr std::size_t kLineBytes = 8 * 1024;
        for (std::size_t i = 0; i < kLines; ++i) {
            log.line(std::string(kLineBytes, 'x'));
        }
        // What the pipe took and the writer holds in hand come on top of the queue.
        constexpr std::size_t kBeyondTheQueue = 64 * 1024 + 64 * 1024 + kLineBytes;
        const std::size_t mostKept = (hsmsim::LogSink::kMostQueuedBytes + kBeyondTheQueue) / kLineBytes + 1;
        EXPECT_GE(log.dropped(), kLines - mostKept);
        std::thread reader([fd = fds[0]] {
            char buffer[65536];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        });
        EXPECT_TRUE(log.drain(5000ms));
        ::close(fds[1]);
        reader.join();
    }
    ::close(fds[0]);
}

// A line longer than a line may be is cut, and says so.
TEST(LogSink, ALineIsCutAtItsBound)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string text;
    std::thread reader([&text, fd = fds[0]] {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    });
    {
        hsmsim::LogSink log(fds[1]);
        log.line(std::string(10 * hsmsim::LogSink::kMostLineBytes, 'y'));
        log.line("next");
        EXPECT_TRUE(log.drain(5000ms));
    }
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    const std::size_t end = text.find('\n');
    ASSERT_NE(end, std::string::npos);
    const std::string first = text.substr(0, end);
    EXPECT_LE(first.size(), hsmsim::LogSink::kMostLineBytes) << first.size();
    EXPECT_EQ(first.rfind(std::string(1000, 'y'), 0), 0u);
    const std::string note = " ... (" + std::to_string(10 * hsmsim::LogSink::kMostLineBytes - first.find(" ... (")) +
        " bytes cut)";
    EXPECT_EQ(first.substr(first.find(" ... (")), note);
    EXPECT_EQ(text.substr(end + 1), "next\n");
}

} // namespace
