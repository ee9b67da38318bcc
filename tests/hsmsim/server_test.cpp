/*
 * Starts a simulated HSM server inside the test program and drives it over loopback sockets, using
 * raw clients where exact bytes matter and the cryptolink C calls for ordinary exchanges. A server
 * is given its settings on construction, so a test changes its config first and afterwards asks
 * the server which port a listener got. Counters in stats() are read after the client has seen the
 * reply or the close they belong to. Other tests need no server: they check how addresses are
 * sorted into usable and skipped ones, by a scripted probe or by real binds, and how a failure is
 * worded.
 */
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cryptolink.h"
#include "language.h"
#include "listenable.h"
#include "raw_client.h"
#include "server.h"
#include "stand_in_hsm.h"

namespace {

using hsmsim::Bytes;
using testsupport::RawClient;
using vaultcheck::CommandType;

// The config comes back by value, so a test can change its own copy without touching another
// test's.
hsmsim::ServerConfig loopbackConfig(hsmsim::Fault fault = hsmsim::Fault::None)
{
    auto config = testsupport::threeListeners(fault, 4);
    return config;
}

TEST(HsmsimServer, ManyRequestsOnOneConnection)
{
    hsmsim::Server server(loopbackConfig());
    RawClient client(server.portOf(CommandType::Cpcc));
    ASSERT_TRUE(client.connected());
    // Three CPCC frames in one write, then one more in two pieces.
    ASSERT_TRUE(client.send({0x00, 0x01, 0x11, 0x00, 0x01, 0x22, 0x00, 0x02, 0x33, 0x44}));
    // A frame is a two-byte big-endian length and then that many bytes, and here each reply
    // mirrors its request. The ten bytes are therefore 3 + 3 + 4, in the order the frames were
    // sent.
    EXPECT_EQ(client.read(10), (Bytes{0x00, 0x01, 0x11, 0x00, 0x01, 0x22, 0x00, 0x02, 0x33, 0x44}));
    ASSERT_TRUE(client.send({0x00, 0x02, 0x55}));
    // The pause makes it likely that the server reads the incomplete frame (length 2, one byte
    // present) by itself. Without it, TCP could deliver both pieces together and the reassembly
    // would go untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(client.send({0x66}));
    EXPECT_EQ(client.read(4), (Bytes{0x00, 0x02, 0x55, 0x66}));
    // Three frames from the first write and one from the split pair: a frame in two pieces counts
    // once.
    EXPECT_EQ(server.stats().requests, 4u);
}

TEST(HsmsimServer, ManyConnectionsAtOnce)
{
    hsmsim::Server server(loopbackConfig());
    constexpr int kClients = 16;
    constexpr int kEach = 25;
    // Shared by all the client threads, hence atomic. A failed connect or a wrong reply just
    // leaves the total short of 16 * 25 = 400.
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                std::int32_t handle = 0;
                if (secConnectToHsm("127.0.0.1", server.port(0), &handle) != CRYPTOLINK_OK) {
                    continue;
                }
                const unsigned char request[] = {0x01, 0x02};
                unsigned char reply[CRYPTOLINK_REPLY_MAX];
                // Goes in as the request's length and comes back as the reply's, so it is set anew
                // for each exchange. Two bytes sent give five back: three in front, then the
                // request echoed at reply[3] and reply[4].
                std::int32_t length = 2;
                if (HSM_LINK(handle, request, &length, reply) == CRYPTOLINK_OK && length == 5 && reply[3] == 0x01 &&
                    reply[4] == 0x02) {
                    ++good;
                }
                secCloseConnect(&handle);
            }
        });
    }
    // The threads use the server and the counter by reference, so they must be joined before the
    // total is read and before either goes out of scope.
    for (auto& t : clients) {
        t.join();
    }
    EXPECT_EQ(good.load(), kClients * kEach);
}

TEST(HsmsimServer, MalformedStreamClosesThatConnectionOnly)
{
    hsmsim::Server server(loopbackConfig());
    // Open before the garbage arrives, and served after it.
    RawClient other(server.portOf(CommandType::Racal));
    ASSERT_TRUE(other.connected());
    {
        RawClient garbage(server.portOf(CommandType::Racal));
        // Read as a length prefix, 0xFF 0xFF announces 65535 bytes.
        ASSERT_TRUE(garbage.send({0xFF, 0xFF, 'N', 'C'}));
        EXPECT_TRUE(garbage.closedByPeer());
    }
    // The length 6 covers the four bytes HDR1 and the command NC.
    ASSERT_TRUE(other.send({0x00, 0x06, 'H', 'D', 'R', '1', 'N', 'C'}));
    const Bytes reply = other.read(2 + 4 + 29);
    ASSERT_EQ(reply.size(), 35u);
    // Two length bytes and four more come before the response code, so it starts at offset 6: ND,
    // then 00.
    EXPECT_EQ(Bytes(reply.begin() + 6, reply.begin() + 10), (Bytes{'N', 'D', '0', '0'}));
    EXPECT_EQ(server.stats().malformed, 1u);
}

TEST(HsmsimServer, IncompleteRequestIdlesOut)
{
    auto config = loopbackConfig();
    // Must be set before the server is constructed from this config. The client's wait for the
    // close is given a far larger bound, so a slow machine does not fail the test.
    config.idleTimeout = std::chrono::milliseconds(200);
    hsmsim::Server server(config);
    RawClient client(server.portOf(CommandType::Racal));
    ASSERT_TRUE(client.send({0x00, 0x40, 'H'})); // promises 64 bytes, sends 1
    EXPECT_TRUE(client.closedByPeer(3000));
    EXPECT_EQ(server.stats().idledOut, 1u);
}

TEST(HsmsimServer, AtTheLimitTheLongestIdleMakesRoom)
{
    auto config = loopbackConfig();
    config.maxConnections = 4;
    hsmsim::Server server(config);
    // Holding the clients here keeps their connections open, so that they fill the limit of four.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<RawClient>(server.port(0)));
        // Spaces the connections out so that their idle times differ and the first is clearly the
        // longest idle.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The fifth connection, one over the limit. It must be served, at the cost of exactly one of
    // the idle ones.
    RawClient fresh(server.port(0));
    ASSERT_TRUE(fresh.send({0x01}));
    EXPECT_EQ(fresh.read(4), (Bytes{'A', '0', '0', 0x01}));
    EXPECT_TRUE(idle.front()->closedByPeer());
    EXPECT_EQ(server.stats().evicted, 1u);
}

TEST(HsmsimServer, StopEndsOpenConnections)
{
    hsmsim::Server server(loopbackConfig(hsmsim::Fault::Silent));
    RawClient client(server.port(0));
    // No reply is read: the connection has a request outstanding when stop() is called, and must
    // be closed all the same.
    ASSERT_TRUE(client.send({0x01}));
    server.stop();
    EXPECT_TRUE(client.closedByPeer());
}

} // namespace

namespace {

TEST(HsmsimServer, APortInUseIsRefused)
{
    hsmsim::ServerConfig config;
    config.listeners = {{{vaultcheck::CommandType::Trx48, 0, 0}, "127.0.0.1", 0}};
    hsmsim::Server first(config);
    // Port 0 let the system choose, so the port actually bound is read back for the second server.
    // The argument of port() is a listener's index, not a port number. The first server stays
    // alive, which keeps the port taken.
    config.listeners[0].port = first.port(0);
    EXPECT_THROW(hsmsim::Server second(config), std::system_error);
}

// Whether a TCP connect to address:port is taken.
bool accepts(int family, const char* address, std::uint16_t port)
{
    // Large enough and suitably aligned for either family's address; connect is then told the size
    // of the one filled in.
    sockaddr_storage peer{};
    socklen_t size = 0;
    if (family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&peer);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        inet_pton(AF_INET6, address, &v6->sin6_addr);
        size = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&peer);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        inet_pton(AF_INET, address, &v4->sin_addr);
        size = sizeof *v4;
    }
    const int s = socket(family, SOCK_STREAM, 0);
    // A socket that could not be created gives false, as a refused connection does, and connect is
    // not attempted on it.
    const bool connected = s >= 0 && connect(s, reinterpret_cast<const sockaddr*>(&peer), size) == 0;
    if (s >= 0) {
        close(s);
    }
    return connected;
}

// A name's addresses serve a framing on one port, a free one included.
TEST(HsmsimServer, TheAddressesOfANameShareTheirFramingsPort)
{
    if (hsmsim::SortListenable({"::1"}).usable.empty()) {
        GTEST_SKIP() << "this host has no IPv6 loopback";
    }
    hsmsim::ServerConfig config;
    config.listeners = {{{vaultcheck::CommandType::Trx48, 0, 0}, "127.0.0.1", 0},
                        {{vaultcheck::CommandType::Trx48, 0, 0}, "::1", 0, 0}};
    hsmsim::Server server(config);
    // Checked first, since two ports left at 0 would also compare equal.
    ASSERT_NE(server.port(0), 0);
    EXPECT_EQ(server.port(1), server.port(0));
    EXPECT_TRUE(accepts(AF_INET, "127.0.0.1", server.port(0)));
    EXPECT_TRUE(accepts(AF_INET6, "::1", server.port(1)));
}

// Of a name's addresses, those the host has no interface or family for
// are left out, in order, each with the system's reason; any other failure
// is left for the listener, which names its port.
TEST(HsmsimListenable, AddressesTheHostLacksAreSkippedInOrder)
{
    const std::map<std::string, std::errc> failures{{"::1", std::errc::address_not_available},
                                                    {"::2", std::errc::address_family_not_supported},
                                                    {"127.0.0.3", std::errc::address_in_use},
                                                    {"127.0.0.4", std::errc::permission_denied}};
    const auto probe = [&](const std::string& address) {
        const auto found = failures.find(address);
        return found == failures.end() ? std::error_code() : std::make_error_code(found->second);
    };
    const hsmsim::Listenable sorted =
        hsmsim::SortListenable({"::1", "127.0.0.1", "::2", "127.0.0.3", "127.0.0.4"}, probe);
    EXPECT_EQ(sorted.usable, (std::vector<std::string>{"127.0.0.1", "127.0.0.3", "127.0.0.4"}));
    ASSERT_EQ(sorted.skipped.size(), 2U);
    EXPECT_EQ(sorted.skipped[0].address, "::1");
    EXPECT_EQ(sorted.skipped[0].reason, std::make_error_code(std::errc::address_not_available).message());
    EXPECT_EQ(sorted.skipped[1].address, "::2");
}

// The probe itself: loopback binds; an address no interface has reads as
// one the host lacks, whatever category the socket layer reports it in.
TEST(HsmsimListenable, TheProbeTellsAnAddressTheHostLacks)
{
    // An error code converts to true when it holds an error, so false here means the bind
    // succeeded.
    EXPECT_FALSE(hsmsim::ProbeBind("127.0.0.1"));
    EXPECT_TRUE(hsmsim::ProbeBind("not an address"));
    // Kept for documentation (TEST-NET-3); binding fails here and sends nothing.
    const std::error_code lacking = hsmsim::ProbeBind("203.0.113.77");
    if (!lacking) {
        GTEST_SKIP() << "this host has 203.0.113.77";
    }
    // Comparing with a std::errc goes by equivalence, so a code from another category can match as
    // well.
    EXPECT_EQ(lacking, std::errc::address_not_available) << lacking.message();
    EXPECT_EQ(hsmsim::SortListenable({"203.0.113.77", "127.0.0.1"}).usable, std::vector<std::string>{"127.0.0.1"});
}

// An address typed in any spelling is an address, not a name: it is
// listened on or fails by itself.
TEST(HsmsimListenable, AnAddressInAnySpellingIsNoName)
{
    for (const char* address : {"127.0.0.1", "::1", "0::1", "0:0:0:0:0:0:0:1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(hsmsim::IsAddress(address)) << address;
    }
    // Brackets and a port belong to the notation around an address, not to the address, so those
    // forms are refused too.
    for (const char* name : {"localhost", "", "[::1]", "127.0.0.1:80", "hsm.example"}) {
        EXPECT_FALSE(hsmsim::IsAddress(name)) << name;
    }
}

// The system's reason in the operator's language, whichever category the
// socket layer put it in.
TEST(HsmsimListenable, TheReasonSpeaksTheProcesssLanguage)
{
    const std::error_code lacking = hsmsim::ProbeBind("203.0.113.77");
    vaultcheck::SetProcessLanguage(vaultcheck::Language::Chinese);
    const std::string fromSockets = hsmsim::ReasonOf(lacking);
    const std::string fromSystem = hsmsim::ReasonOf(std::make_error_code(std::errc::address_in_use));
    // The language is set for the whole process, so English is put back before the checks. Both
    // texts were already taken while Chinese was in force.
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    EXPECT_EQ(fromSystem, "地址已在使用");
    if (lacking) { // not where the host has 203.0.113.77
        EXPECT_EQ(fromSockets, "无法指定被请求的地址");
    }
}

} // namespace
