// hsmsim, as a process of its own, under abuse: idle crowds and bursts far
// past its connection limit, malformed frames, resets halfway through a
// request, pipelined floods in every fault mode, and a descriptor limit
// lower than its clients. It must keep serving, its descriptors stay under
// the limit, its memory bounded and its processor idle when there is
// nothing it can do.
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "cryptolink.h"
#include "exchange.h"
#include "process_status.h"
#include "raw_client.h"
#include "server_process.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RawClient;

bool servesARequest(std::uint16_t port)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Racal;
    in.headerLength = 8;
    in.request = "NC";
    in.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    // NC under the test LMK, which hsmsim holds by default.
    return vaultcheck::RunTestExchange(in).replyText == "ND007D22274C5745C5A10007-0001";
}

// After a burst, the listen queue may still hold thousands of connections
// ahead of a new one, and a connect may find it full: a loaded machine (or
// the sanitizers) takes a while to work through them. What counts is that
// it does, so the request is tried again until a generous deadline.
bool servesARequestAfterTheBurst(std::uint16_t port)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!servesARequest(port)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> racalOnly(std::vector<std::string> more)
{
    std::vector<std::string> args{"--quiet", "--trx48-port", "-1", "--racal-port", "0", "--cpcc-port", "-1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Sanitizer builds carry shadow memory; the plain build must stay small.
long memoryBoundKiB()
{
    return testsupport::underAddressSanitizer() ? 512 * 1024 : 32 * 1024;
}

// The tests' own crowd of clients needs more descriptors than a shell gives.
void raiseOwnDescriptorLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

class HsmsimAbuse : public ::testing::Test {
protected:
};

TEST_F(HsmsimAbuse, StaysUpServingAndBounded)
{
    testsupport::ServerProcess hsm(HSMSIM, racalOnly({"--max-connections", "512", "--idle-timeout", "30"}));
    ASSERT_TRUE(servesARequest(hsm.port()));

    // A thousand connections that say nothing: past the limit the longest
    // idle make room, and others are still served.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<RawClient>(hsm.port()));
        ASSERT_TRUE(idle.back()->connected()) << "connection " << i;
    }
    EXPECT_TRUE(servesARequest(hsm.port()));

    // Garbage: oversized prefixes and random bytes; each connection ends.
    for (int i = 0; i < 300; ++i) {
        RawClient garbage(hsm.port());
        ASSERT_TRUE(garbage.connected());
        RawClient::Bytes bytes(64);
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            bytes[b] = static_cast<unsigned char>((i * 131 + static_cast<int>(b) * 17) ^ 0xFF);
        }
        bytes[0] = 0xFF; // a length no request has
        garbage.send(bytes);
    }
    // Requests cut off by a reset halfway through.
    for (int i = 0; i < 300; ++i) {
        RawClient half(hsm.port());
        ASSERT_TRUE(half.connected());
        half.send({0x00, 0x40, 'H', 'D', 'R'});
        half.reset();
    }
    EXPECT_TRUE(servesARequest(hsm.port()));
    for (auto& client : idle) {
        client->reset();
    }
    EXPECT_TRUE(servesARequest(hsm.port()));
    EXPECT_TRUE(hsm.alive());

    const long peak = hsm.peakKiB();
    std::printf("hsmsim under abuse: peak resident memory %ld KiB\n", peak);
    EXPECT_LT(peak, memoryBoundKiB());
}

TEST_F(HsmsimAbuse, ABurstOfTenThousandConnectionsStaysUnderTheLimit)
{
    raiseOwnDescriptorLimit();
    constexpr int kLimit = 512;
    testsupport::ServerProcess hsm(HSMSIM, racalOnly({"--max-connections", std::to_string(kLimit)}));
    // Requests served before the count is taken, so that whatever a first
    // exchange sets up is in the baseline rather than counted as held.
    ASSERT_TRUE(servesARequest(hsm.port()));
    ASSERT_TRUE(servesARequest(hsm.port()));
    std::this_thread::sleep_for(100ms);
    const int baseline = testsupport::descriptorCount(hsm.pid());
    int mostHeld = baseline;
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 10000; ++i) {
        crowd.push_back(std::make_unique<RawClient>(hsm.port()));
        ASSERT_TRUE(crowd.back()->connected()) << "connection " << i;
        if (i % 250 == 0) {
            mostHeld = std::max(mostHeld, testsupport::descriptorCount(hsm.pid()));
        }
    }
    std::this_thread::sleep_for(300ms);
    const int settled = testsupport::descriptorCount(hsm.pid());
    mostHeld = std::max(mostHeld, settled);
    EXPECT_TRUE(servesARequestAfterTheBurst(hsm.port()));
    std::printf("hsmsim, burst of 10000 over a limit of %d: descriptors %d idle, %d at most, %d settled; "
                "peak resident memory %ld KiB\n",
                kLimit, baseline, mostHeld, settled, hsm.peakKiB());
    // Connections being evicted hold their descriptor until their loop runs
    // the close; hsmsim stops accepting while more than 16 are on their way
    // out, so the descriptors held never pass the limit by more than that
    // (and the one connection being accepted).
    constexpr int kClosingSlack = 16 + 1;
    EXPECT_LE(settled, baseline + kLimit + kClosingSlack);
    EXPECT_LE(mostHeld, baseline + kLimit + kClosingSlack);
    EXPECT_LT(hsm.peakKiB(), memoryBoundKiB());
}

// The arguments for /bin/sh that start hsmsim with these arguments under
// a descriptor limit: set in a shell that then becomes hsmsim, soft and hard.
std::vector<std::string> underDescriptorLimit(int descriptors, const std::vector<std::string>& hsmsimArguments)
{
    std::vector<std::string> args{"-c", "ulimit -n " + std::to_string(descriptors) + " && exec \"$0\" \"$@\"",
                                  HSMSIM};
    args.insert(args.end(), hsmsimArguments.begin(), hsmsimArguments.end());
    return args;
}

TEST_F(HsmsimAbuse, AtTheDescriptorLimitItWaitsInsteadOfSpinning)
{
    raiseOwnDescriptorLimit();
    testsupport::ServerProcess hsm("/bin/sh", underDescriptorLimit(256, racalOnly({"--max-connections", "100000"})));
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 1500; ++i) {
        crowd.push_back(std::make_unique<RawClient>(hsm.port()));
    }
    std::this_thread::sleep_for(200ms);
    const double before = testsupport::cpuSeconds(hsm.pid());
    std::this_thread::sleep_for(2s);
    const double busy = testsupport::cpuSeconds(hsm.pid()) - before;
    std::printf("hsmsim with 1500 clients under ulimit -n 256: %.2f s of processor in 2 s, %d descriptors\n", busy,
                testsupport::descriptorCount(hsm.pid()));
    EXPECT_LT(busy, 0.5);
    EXPECT_LE(testsupport::descriptorCount(hsm.pid()), 256);
    EXPECT_TRUE(servesARequest(hsm.port()));
}

struct SmallLimitCase {
    const char* name;
    int descriptors;
    int threads;
};

void PrintTo(const SmallLimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class HsmsimSmallDescriptorLimit : public HsmsimAbuse, public ::testing::WithParamInterface<SmallLimitCase> { };

// Under a small descriptor limit the connection limit must leave room for
// what the process holds itself, its serving threads' own included, so
// that a crowd of idle clients is evicted for a newcomer rather than
// leaving it in the listen queue until one idles out.
TEST_P(HsmsimSmallDescriptorLimit, ANewcomerIsServedAtOnce)
{
    const SmallLimitCase& c = GetParam();
    testsupport::ServerProcess hsm(
        "/bin/sh",
        underDescriptorLimit(c.descriptors, racalOnly({"--idle-timeout", "60", "--threads", std::to_string(c.threads)})));
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 70; ++i) {
        crowd.push_back(std::make_unique<RawClient>(hsm.port()));
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(servesARequest(hsm.port()));
    EXPECT_LE(testsupport::descriptorCount(hsm.pid()), c.descriptors);
}

INSTANTIATE_TEST_SUITE_P(Table, HsmsimSmallDescriptorLimit,
                         ::testing::Values(SmallLimitCase{"Limit64TwoThreads", 64, 2},
                                           SmallLimitCase{"Limit64TenThreads", 64, 10},
                                           SmallLimitCase{"Limit100SixteenThreads", 100, 16}),
                         [](const ::testing::TestParamInfo<SmallLimitCase>& p) { return p.param.name; });

class HsmsimFlood : public HsmsimAbuse, public ::testing::WithParamInterface<const char*> { };

// A client that pipelines frames as fast as it can and reads nothing back.
TEST_P(HsmsimFlood, PipelinedFramesKeepMemoryBounded)
{
    testsupport::ServerProcess hsm(HSMSIM,
                                   racalOnly({"--fault", GetParam(), "--delay-ms", "100", "--idle-timeout", "1"}));
    RawClient flood(hsm.port());
    ASSERT_TRUE(flood.connected());
    RawClient::Bytes frames;
    for (int i = 0; i < 64; ++i) {
        frames.insert(frames.end(), {0x00, 0x0A, 'H', 'E', 'A', 'D', 'E', 'R', '0', '1', 'N', 'C'});
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (std::chrono::steady_clock::now() - start < 1500ms) {
        // Whole frames only: a partial send goes on where it stopped.
        const std::size_t at = sent % frames.size();
        const ssize_t n = ::send(flood.fd(), frames.data() + at, frames.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            break; // the fault mode closed it
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::printf("--fault %s: %zu bytes pipelined, peak resident memory %ld KiB\n", GetParam(), sent, hsm.peakKiB());
    EXPECT_TRUE(hsm.alive());
    EXPECT_LT(hsm.peakKiB(), memoryBoundKiB());
    RawClient next(hsm.port());
    EXPECT_TRUE(next.connected());
}

INSTANTIATE_TEST_SUITE_P(EveryFault, HsmsimFlood,
                         ::testing::Values("none", "silent", "close", "reset", "split", "short", "long", "delay"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

} // namespace
