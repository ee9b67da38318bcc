/*
 * Drives the client calls of cryptolink.h over real loopback sockets against a scripted peer,
 * checking results, the in/out length, the reply bytes and the handle. Most exchanges run connect,
 * HSM_LINK, close through one helper, and tables list the replies and addresses to try. The time
 * limits belong to the whole process, so a fixture sets them before a test and puts the defaults
 * back after it. On POSIX systems further tests count descriptors, use them up in a forked child,
 * and interrupt waits with signals to show that the limits still hold.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "cryptolink.h"
#include "loopback_peer.h"
#include "test_sockets.h"

// Descriptor counts, fork and signals: what only a POSIX system has.
#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_status.h"
#endif

namespace {

using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::LoopbackPeer;
using testsupport::PeerScript;
using Action = PeerScript::Action;

constexpr unsigned char kUnread = 0xEE;
// The 64 bytes beyond the reply limit hold the fill value, so a write past the limit is seen
// instead of damaging other memory.
constexpr std::size_t kReplyArea = CRYPTOLINK_REPLY_MAX + 64;

// Restores the library's process-wide limits after each test that changes them.
class HsmLink : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(secSetTimeouts(2000, 2000), CRYPTOLINK_OK); }
    // Runs even when an ASSERT ends the test body early, so a short limit can't carry over into
    // the next test.
    void TearDown() override { secSetTimeouts(CRYPTOLINK_DEFAULT_CONNECT_MS, CRYPTOLINK_DEFAULT_REPLY_MS); }
};

// What one HSM_LINK call left behind: its return value, the length variable after the call and the
// whole reply area.
struct Outcome {
    std::int32_t link = 0;
    std::int32_t length = 0;
    Bytes reply;
};

// Makes one connection for one request. The checks in here are EXPECT because ASSERT returns
// without a value and can't be used in a function that returns one.
Outcome exchange(std::uint16_t port, const Bytes& request, unsigned char firstByteBefore = kUnread)
{
    std::int32_t handle = 0;
    const std::string address = "127.0.0.1";
    EXPECT_EQ(secConnectToHsm(address.c_str(), port, &handle), CRYPTOLINK_OK);
    Outcome out;
    out.reply.assign(kReplyArea, kUnread);
    // Set apart from the fill because, when the peer closes without replying, the result depends
    // on what this byte held before the call.
    out.reply[0] = firstByteBefore;
    // Goes in as the request length and comes back as the reply length, or unchanged on a send or
    // read error.
    out.length = static_cast<std::int32_t>(request.size());
    out.link = HSM_LINK(handle, request.data(), &out.length, out.reply.data());
    secCloseConnect(&handle);
    EXPECT_EQ(handle, 0);
    return out;
}

struct ReplyCase {
    const char* name;
    PeerScript script;
    Bytes request;
    unsigned char firstByteBefore;
    std::int32_t link;
    std::int32_t length; // -2: the request length, i.e. unchanged
    Bytes replyStart;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// HsmLink already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HsmLinkReplies : public HsmLink, public testing::WithParamInterface<ReplyCase> { };

TEST_P(HsmLinkReplies, Exchange)
{
    const ReplyCase& c = GetParam();
#ifdef _WIN32
    if (c.script.action == Action::Reset) {
        GTEST_SKIP() << "under Wine a zero linger closes gracefully, so the test peer cannot reset";
    }
#endif
    LoopbackPeer peer(c.script);
    const Outcome out = exchange(peer.port(), c.request, c.firstByteBefore);
    EXPECT_EQ(out.link, c.link);
    // For example, ResetIsReadError sends the four bytes "0102" and marks its length -2, so 4 is
    // expected back.
    const std::int32_t expectedLength = c.length == -2 ? static_cast<std::int32_t>(c.request.size()) : c.length;
    EXPECT_EQ(out.length, expectedLength);
    EXPECT_EQ(Bytes(out.reply.begin(), out.reply.begin() + static_cast<std::ptrdiff_t>(c.replyStart.size())),
              c.replyStart);
    // Nothing is written past what was read, and never past the limit.
    const std::size_t written = out.length >= 0 && c.length != -2 ? static_cast<std::size_t>(out.length) : 0;
    // Begins at byte 1 at the earliest, since byte 0 may hold firstByteBefore and is covered by
    // replyStart. For a five-byte reply the scan starts at byte 5.
    for (std::size_t i = std::max<std::size_t>(written, 1); i < out.reply.size(); ++i) {
        ASSERT_EQ(out.reply[i], kUnread) << "byte " << i;
    }
    // A script that doesn't read first gives no request to compare.
    if (c.script.readFirst) {
        EXPECT_EQ(peer.received(), c.request);
    }
}

Bytes bigReply()
{
    // Longer than the 4096 bytes expected back, so the cut is visible; the leading 'A' makes the
    // shortened reply still count as a success.
    Bytes reply(5000, 'x');
    reply[0] = 'A';
    return reply;
}

// clang-format off
const ReplyCase kReplyCases[] = {
    {"ReplyWithA", {Action::Reply, bytesOf("A00ok"), true}, bytesOf("NC"), kUnread, CRYPTOLINK_OK, 5,
     bytesOf("A00ok")},
    {"ReplyWithoutA", {Action::Reply, bytesOf("B00"), true}, bytesOf("NC"), kUnread, CRYPTOLINK_ERR_REPLY, 3,
     bytesOf("B00")},
    {"PrefixHighByteIsNotA", {Action::Reply, {0x00, 0x02, 'O', 'K'}, true}, {0x00, 0x02, 'N', 'C'}, kUnread,
     CRYPTOLINK_ERR_REPLY, 4, {0x00, 0x02, 'O', 'K'}},
    {"ZeroLengthRequest", {Action::Reply, bytesOf("AB"), false}, {}, kUnread, CRYPTOLINK_OK, 2, bytesOf("AB")},
    // No reply: the length becomes 0 and the stale first byte decides.
    {"ClosedStaleA", {Action::CloseSilently, {}, true}, bytesOf("01"), 'A', CRYPTOLINK_OK, 0, bytesOf("A")},
    {"ClosedStaleOther", {Action::CloseSilently, {}, true}, bytesOf("01"), 'Z', CRYPTOLINK_ERR_REPLY, 0,
     bytesOf("Z")},
    {"ResetIsReadError", {Action::Reset, {}, true}, bytesOf("0102"), kUnread, CRYPTOLINK_ERR_REPLY, -2, {kUnread}},
    {"CutAt4096", {Action::Reply, bigReply(), true}, bytesOf("x"), kUnread, CRYPTOLINK_OK, 4096, bytesOf("Axxx")},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, HsmLinkReplies, testing::ValuesIn(kReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& p) { return p.param.name; });

TEST_F(HsmLink, NoReplyInTimeIsAReadErrorAndLeavesTheLength)
{
    ASSERT_EQ(secSetTimeouts(2000, 150), CRYPTOLINK_OK);
    LoopbackPeer peer({Action::Hang, {}, true});
    const auto start = std::chrono::steady_clock::now();
    const Outcome out = exchange(peer.port(), bytesOf("0102"));
    // A loose upper bound: it only has to show that the 150 ms limit ended the wait, even on a
    // busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(out.link, CRYPTOLINK_ERR_REPLY);
    EXPECT_EQ(out.length, 4);
    EXPECT_EQ(out.reply[0], kUnread);
}

TEST_F(HsmLink, SendToAPeerThatHasGoneFailsWithoutSigpipe)
{
    LoopbackPeer peer({Action::CloseSilently, {}, false});
    std::int32_t handle = 0;
    ASSERT_EQ(secConnectToHsm("127.0.0.1", peer.port(), &handle), CRYPTOLINK_OK);
    // The peer closes at once; the first request draws a reset, the second
    // send then hits a broken pipe, which must not end the process.
    testsupport::PollEntry closed{static_cast<testsupport::Socket>(handle), POLLIN, 0};
    // Waits until the peer's close has arrived, so that the first request surely goes to a closed
    // connection.
    ASSERT_EQ(testsupport::PollSockets(&closed, 1, 2000), 1);
    const Bytes request = bytesOf("NC");
    Bytes reply(kReplyArea, kUnread);
    std::int32_t length = 2;
    // The result is not checked: a send to a closed peer can still succeed locally, because the
    // kernel accepts the bytes before the reset comes back.
    HSM_LINK(handle, request.data(), &length, reply.data());
    // Gives the reset time to arrive; without it the second send could succeed too.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The first call may have changed the length, so it is set again to make the check for an
    // unchanged 2 meaningful.
    length = 2;
    EXPECT_EQ(HSM_LINK(handle, request.data(), &length, reply.data()), CRYPTOLINK_ERR_SEND);
    EXPECT_EQ(length, 2);
    secCloseConnect(&handle);
}

TEST_F(HsmLink, SendOnABadHandleOrLengthFails)
{
    const Bytes request = bytesOf("NC");
    Bytes reply(kReplyArea, kUnread);
    std::int32_t length = 2;
    EXPECT_EQ(HSM_LINK(-1, request.data(), &length, reply.data()), CRYPTOLINK_ERR_SEND);
    EXPECT_EQ(length, 2);
    length = -1;
    EXPECT_EQ(HSM_LINK(-1, request.data(), &length, reply.data()), CRYPTOLINK_ERR_SEND);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(reply[0], kUnread);
}

TEST_F(HsmLink, ANullLengthSendsNothing)
{
    LoopbackPeer peer({Action::Hang, {}, false});
    std::int32_t handle = 0;
    ASSERT_EQ(secConnectToHsm("127.0.0.1", peer.port(), &handle), CRYPTOLINK_OK);
    const Bytes request = bytesOf("NC");
    Bytes reply(kReplyArea, kUnread);
    EXPECT_EQ(HSM_LINK(handle, request.data(), nullptr, reply.data()), CRYPTOLINK_ERR_SEND);
    EXPECT_EQ(reply[0], kUnread);
    secCloseConnect(&handle);
    // Time for stray bytes to reach the peer; an immediate check could pass just because they were
    // still on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(peer.received().empty());
}

struct ConnectCase {
    const char* name;
    std::string address;
    std::int32_t port; // 0: the test peer's port
    std::int32_t result;
};

void PrintTo(const ConnectCase& c, std::ostream* os)
{
    *os << c.name;
}

class HsmConnect : public HsmLink, public testing::WithParamInterface<ConnectCase> { };

TEST_P(HsmConnect, Result)
{
    const ConnectCase& c = GetParam();
    LoopbackPeer peer({Action::CloseSilently, {}, false});
    // A value that is neither 0 nor a likely result, so a handle left alone can be told from one
    // that was closed and zeroed.
    std::int32_t handle = 12345;
    const std::int32_t port = c.port == 0 ? peer.port() : c.port;
    EXPECT_EQ(secConnectToHsm(c.address.c_str(), port, &handle), c.result);
    if (c.result == CRYPTOLINK_ERR_PARAM) {
        EXPECT_EQ(handle, 12345) << "untouched";
    } else if (c.result == CRYPTOLINK_ERR_CONNECT) {
        EXPECT_EQ(handle, 0) << "closed by the library";
    } else {
        EXPECT_GT(handle, 0);
    }
    secCloseConnect(&handle);
}

// Fifteen characters are accepted and sixteen are refused as a parameter, although both spell the
// same address. Text that is short enough but no usable address, such as "hsm.example" or an empty
// string, fails later as a connect error. In the short forms the last part fills the remaining
// bytes, so "127.1" means 127.0.0.1.
const ConnectCase kConnectCases[] = {
    {"Loopback", "127.0.0.1", 0, CRYPTOLINK_OK},
    {"FifteenCharacters", "127.000.000.001", 0, CRYPTOLINK_OK},
    {"SixteenCharacters", "127.000.000.0001", 0, CRYPTOLINK_ERR_PARAM},
    {"Port65536", "127.0.0.1", 65536, CRYPTOLINK_ERR_PARAM},
    {"AllOnesAddress", "255.255.255.255", 0, CRYPTOLINK_ERR_CONNECT},
    {"NotAnAddress", "hsm.example", 0, CRYPTOLINK_ERR_CONNECT},
    // The classic parser's forms, as the header describes them.
    {"TwoParts", "127.1", 0, CRYPTOLINK_OK},
    {"HexAndShortForm", "0x7f.1", 0, CRYPTOLINK_OK},
    {"TrailingBlank", "127.0.0.1 ", 0, CRYPTOLINK_OK},
    {"TrailingLineBreak", "127.0.0.1\n", 0, CRYPTOLINK_OK},
    {"Empty", "", 0, CRYPTOLINK_ERR_CONNECT},
};

INSTANTIATE_TEST_SUITE_P(Table, HsmConnect, testing::ValuesIn(kConnectCases),
                         [](const testing::TestParamInfo<ConnectCase>& p) { return p.param.name; });

TEST_F(HsmLink, NegativePortUsesItsLow16Bits)
{
    LoopbackPeer peer({Action::CloseSilently, {}, false});
    std::int32_t handle = 0;
    // If the peer has port 50000, this passes -15536, whose low 16 bits are 50000 again.
    EXPECT_EQ(secConnectToHsm("127.0.0.1", static_cast<std::int32_t>(peer.port()) - 65536, &handle), CRYPTOLINK_OK);
    secCloseConnect(&handle);
}

TEST_F(HsmLink, Port65535IsNotRefusedAsAParameter)
{
    std::int32_t handle = 0;
    // Only the parameter error is ruled out, because whether something listens on this port
    // depends on the machine.
    EXPECT_NE(secConnectToHsm("127.0.0.1", 65535, &handle), CRYPTOLINK_ERR_PARAM);
    secCloseConnect(&handle);
}

TEST_F(HsmLink, MissingPointersAreBadParameters)
{
    std::int32_t handle = 7;
    EXPECT_EQ(secConnectToHsm("127.0.0.1", 6666, nullptr), CRYPTOLINK_ERR_PARAM);
    EXPECT_EQ(secConnectToHsm(nullptr, 6666, &handle), CRYPTOLINK_ERR_PARAM);
    EXPECT_EQ(handle, 7);
}

TEST_F(HsmLink, NobodyListeningClosesTheSocketAndLeaksNothing)
{
    const std::uint16_t port = testsupport::unusedPort();
#ifndef _WIN32
    const int before = testsupport::descriptorCount(::getpid());
#endif
    // With this many failures, even one descriptor lost per attempt would show clearly in the
    // count below.
    for (int i = 0; i < 300; ++i) {
        std::int32_t handle = 0;
        ASSERT_EQ(secConnectToHsm("127.0.0.1", port, &handle), CRYPTOLINK_ERR_CONNECT);
        ASSERT_EQ(handle, 0);
        secCloseConnect(&handle); // does nothing now
    }
#ifndef _WIN32
    // Wine does not count handles the way a descriptor table can be read.
    EXPECT_EQ(testsupport::descriptorCount(::getpid()), before);
#endif
}

// A listener that never accepts, with its queue filled by connects under
// a short limit: further SYNs are dropped and a connect would wait for
// minutes.
class FullListener {
public:
    // Binds to port 0 so that the system picks a free port, then reads the number back. It leaves
    // the 200 ms limits in force, so a test that wants others must set them after building this
    // object.
    FullListener() : fd_(testsupport::OpenStreamSocket())
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        testsupport::AddressLength size = sizeof addr;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(fd_, 0), 0);
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size), 0);
        port_ = ntohs(addr.sin_port);
        EXPECT_EQ(secSetTimeouts(200, 200), CRYPTOLINK_OK);
        // How many connects a backlog of 0 lets through differs between systems, so it goes on
        // until one fails, with 8 as the ceiling. The failed attempt's handle is therefore the
        // last in the list.
        for (int i = 0; i < 8 && lastResult_ == CRYPTOLINK_OK; ++i) {
            queued_.emplace_back(0);
            lastResult_ = secConnectToHsm("127.0.0.1", port_, &queued_.back());
        }
    }
    ~FullListener()
    {
        // The last entry is 0 after a failed connect, and closing a zero handle does nothing.
        for (std::int32_t& handle : queued_) {
            secCloseConnect(&handle);
        }
        testsupport::CloseSocket(fd_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int port() const { return port_; }
    // The result of the connect that found the queue full, and its handle.
    std::int32_t lastResult() const { return lastResult_; }
    std::int32_t lastHandle() const { return queued_.back(); }

private:
    testsupport::Socket fd_;
    int port_ = 0;
    std::int32_t lastResult_ = CRYPTOLINK_OK;
    std::vector<std::int32_t> queued_;
};

TEST_F(HsmLink, ConnectThatNeverCompletesTimesOut)
{
    // The queued connects return at once; the last one waits out the 200 ms
    // connect limit.
    const auto start = std::chrono::steady_clock::now();
    const FullListener full;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(full.lastResult(), CRYPTOLINK_ERR_CONNECT);
    EXPECT_EQ(full.lastHandle(), 0);
    // Slightly under 200 ms to allow for timer rounding, yet high enough to show that the connect
    // waited instead of being refused at once.
    EXPECT_GE(took, std::chrono::milliseconds(190));
    EXPECT_LT(took, std::chrono::seconds(5));
}

#ifndef _WIN32
TEST_F(HsmLink, NoSocketLeftIsASocketError)
{
    // Done in a child process, so the test program keeps its own descriptors and limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Use up every descriptor the child may have.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // Ends when dup fails, that is when no descriptor below the limit of 64 is free.
        while (::dup(1) >= 0) {
        }
        std::int32_t handle = 0;
        // A failed check in the child would not reach the parent's test report, so the outcome
        // travels as the exit status: 0 if both the result and the negative handle are as
        // expected, otherwise 1.
        const std::int32_t result = secConnectToHsm("127.0.0.1", 6666, &handle);
        ::_exit(result == CRYPTOLINK_ERR_SOCKET && handle < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

TEST(SecCloseConnect, ZeroAndNullDoNothing)
{
    std::int32_t handle = 0;
    secCloseConnect(&handle);
    EXPECT_EQ(handle, 0);
    secCloseConnect(nullptr);
}

TEST(SecSetTimeouts, NegativeValuesChangeNothing)
{
    // This test doesn't use the HsmLink fixture, so it sets the limits itself and restores the
    // defaults at its end.
    ASSERT_EQ(secSetTimeouts(2000, 100), CRYPTOLINK_OK);
    // Each refused call pairs a bad value with a valid one, which must not be taken over either.
    // Had the 60000 ms reply limit been stored, the exchange below would run far past its five
    // seconds.
    EXPECT_EQ(secSetTimeouts(-1, 60000), CRYPTOLINK_ERR_PARAM);
    EXPECT_EQ(secSetTimeouts(60000, -1), CRYPTOLINK_ERR_PARAM);
    // The 100 ms reply limit still holds.
    LoopbackPeer peer({Action::Hang, {}, true});
    const auto start = std::chrono::steady_clock::now();
    const Outcome out = exchange(peer.port(), bytesOf("01"));
    EXPECT_EQ(out.link, CRYPTOLINK_ERR_REPLY);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(secSetTimeouts(CRYPTOLINK_DEFAULT_CONNECT_MS, CRYPTOLINK_DEFAULT_REPLY_MS), CRYPTOLINK_OK);
}

} // namespace

#ifndef _WIN32
namespace {

// Interrupts one thread with a harmless signal every 100 ms, the way a
// program's interval timer or a debugger would, for as long as it lives.
class SignalStorm {
public:
    // The handler is installed before the thread starts, because the default action of SIGALRM
    // ends the process.
    explicit SignalStorm(pthread_t target) : target_(target)
    {
        struct sigaction action { };
        action.sa_handler = [](int) {};
        // No SA_RESTART: every wait is really interrupted.
        ::sigaction(SIGALRM, &action, &previous_);
        thread_ = std::thread([this] {
            while (!done_.load()) {
                ::pthread_kill(target_, SIGALRM);
                ++sent_;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    // Stops and joins the thread before the old handler returns; a signal sent after that could
    // meet the default action. The join can take up to one 100 ms sleep.
    ~SignalStorm()
    {
        done_ = true;
        thread_.join();
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;
    int sent() const { return sent_.load(); }

private:
    pthread_t target_;
    struct sigaction previous_ { };
    std::atomic<bool> done_{false};
    std::atomic<int> sent_{0};
    std::thread thread_;
};

using Millis = std::chrono::duration<double, std::milli>;

// A wait that started its full 1000 ms afresh after each interruption would never end while
// signals come every 100 ms. It has to go on with only the time that is left.
TEST_F(HsmLink, TheReplyLimitHoldsUnderASignalStorm)
{
    LoopbackPeer peer({Action::Hang, {}, true});
    ASSERT_EQ(secSetTimeouts(2000, 1000), CRYPTOLINK_OK);
    std::int32_t handle = 0;
    ASSERT_EQ(secConnectToHsm("127.0.0.1", peer.port(), &handle), CRYPTOLINK_OK);
    const Bytes request = bytesOf("01");
    Bytes reply(kReplyArea, kUnread);
    std::int32_t length = 2;
    std::int32_t result = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        SignalStorm storm(::pthread_self());
        result = HSM_LINK(handle, request.data(), &length, reply.data());
        // About ten signals fit into the limit; at least five shows that the wait really was
        // disturbed.
        EXPECT_GE(storm.sent(), 5);
    }
    // Taken after the storm has been destroyed, so it can include about 100 ms for joining its
    // thread; the upper bound of 1300 ms leaves room for that.
    const Millis took = std::chrono::steady_clock::now() - start;
    secCloseConnect(&handle);
    std::printf("reply limit 1000 ms under a signal every 100 ms: %.1f ms\n", took.count());
    EXPECT_EQ(result, CRYPTOLINK_ERR_REPLY);
    EXPECT_EQ(length, 2);
    EXPECT_GE(took.count(), 990);
    EXPECT_LT(took.count(), 1300);
}

TEST_F(HsmLink, TheConnectLimitHoldsUnderASignalStorm)
{
    // Must stay alive through the timed connect, since its queued connections are what keep the
    // port from answering.
    const FullListener full;
    ASSERT_EQ(full.lastResult(), CRYPTOLINK_ERR_CONNECT);
    const int port = full.port();
    std::int32_t result = CRYPTOLINK_OK;

    // Replaces the 200 ms that FullListener set for filling its queue, so that several signals
    // fall within the measured connect.
    ASSERT_EQ(secSetTimeouts(1000, 1000), CRYPTOLINK_OK);
    std::int32_t handle = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        SignalStorm storm(::pthread_self());
        result = secConnectToHsm("127.0.0.1", port, &handle);
    }
    const Millis took = std::chrono::steady_clock::now() - start;
    std::printf("connect limit 1000 ms under a signal every 100 ms: %.1f ms\n", took.count());
    EXPECT_EQ(result, CRYPTOLINK_ERR_CONNECT);
    EXPECT_GE(took.count(), 990);
    EXPECT_LT(took.count(), 1300);
}

} // namespace
#endif
