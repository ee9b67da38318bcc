// The list a poll-style Poller waits on (Windows' WSAPoll and POSIX poll
// where there is no epoll share it), here over POSIX poll on socket
// pairs: each readiness comes back with the token of its own socket,
// however the list was changed in between.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "poll_list.h"
#include "posix_poll.h"

namespace {

namespace net = cryptolink::net;

using List = net::PollList<net::PosixPoll>;
using Ready = net::Poller::Ready;

// Connected pairs of sockets: the test watches the first of each and
// writes to, or closes, the second.
class PollListTest : public testing::Test {
protected:
    static constexpr std::size_t kPairs = 4;

    void SetUp() override
    {
        for (auto& pair : pairs_) {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
        }
    }
    void TearDown() override
    {
        for (auto& pair : pairs_) {
            for (int& fd : pair) {
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        }
    }

    net::Native watched(std::size_t i) const { return pairs_[i][0]; }
    void writeTo(std::size_t i) { ASSERT_EQ(::write(pairs_[i][1], "x", 1), 1); }
    void closePeer(std::size_t i)
    {
        ::close(pairs_[i][1]);
        pairs_[i][1] = -1;
    }

    // What one wait gives, at most most, with no time to wait.
    std::vector<Ready> waitNow(List& list, int most = static_cast<int>(kPairs))
    {
        std::vector<Ready> ready(kPairs);
        const int count = list.wait(ready.data(), most, net::Deadline::after(std::chrono::milliseconds(1)));
        ready.resize(static_cast<std::size_t>(count));
        return ready;
    }

    std::array<std::array<int, 2>, kPairs> pairs_{};
};

TEST_F(PollListTest, ReportsEachReadySocketByItsToken)
{
    List list;
    for (std::size_t i = 0; i < kPairs; ++i) {
        list.watch(watched(i), 100 + i, net::Poller::Read);
    }
    EXPECT_TRUE(waitNow(list).empty());
    writeTo(1);
    closePeer(3);
    const std::vector<Ready> ready = waitNow(list);
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready[0].token, 101u);
    EXPECT_EQ(ready[1].token, 103u);
    EXPECT_TRUE(ready[0].readable);
    EXPECT_FALSE(ready[0].writable);
    // A hang-up ends a wait of either kind, so that a read or a write
    // finds out.
    EXPECT_TRUE(ready[1].readable && ready[1].writable);
}

TEST_F(PollListTest, GivesNoMoreThanAsked)
{
    List list;
    for (std::size_t i = 0; i < kPairs; ++i) {
        list.watch(watched(i), i, net::Poller::Write);
    }
    EXPECT_EQ(waitNow(list, 3).size(), 3u);
    EXPECT_EQ(waitNow(list).size(), kPairs);
}

TEST_F(PollListTest, ATokenFollowsItsSocketWhenAnotherIsForgotten)
{
    List list;
    for (std::size_t i = 0; i < kPairs; ++i) {
        list.watch(watched(i), 100 + i, net::Poller::Read);
    }
    // The last entry takes the place of the one forgotten.
    list.forget(watched(0));
    list.forget(watched(0)); // not watched any more: nothing to do
    EXPECT_EQ(list.size(), kPairs - 1);
    writeTo(0);
    writeTo(3);
    const std::vector<Ready> ready = waitNow(list);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].token, 103u);
}

TEST_F(PollListTest, AChangeTakesTheNewInterestAndToken)
{
    List list;
    list.watch(watched(0), 1, net::Poller::Read);
    list.watch(watched(1), 2, net::Poller::Read);
    EXPECT_TRUE(waitNow(list).empty());
    list.change(watched(0), 7, net::Poller::Read | net::Poller::Write);
    std::vector<Ready> ready = waitNow(list);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].token, 7u);
    EXPECT_TRUE(ready[0].writable);
    EXPECT_FALSE(ready[0].readable);
    // A socket not watched is watched by a change.
    list.change(watched(2), 9, net::Poller::Write);
    EXPECT_EQ(list.size(), 3u);
    ready = waitNow(list);
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready[1].token, 9u);
}

TEST(PollMilliseconds, RoundsUpAndWaitsWithoutEndForNoDeadline)
{
    EXPECT_EQ(net::PollMilliseconds(net::Deadline()), -1);
    // Already passed: nothing left to wait.
    EXPECT_EQ(net::PollMilliseconds(net::Deadline::at(net::Deadline::Clock::now() - std::chrono::seconds(1))), 0);
    // A part of a millisecond left counts whole, so a poll never ends
    // before the deadline.
    const auto deadline =
        net::Deadline::at(net::Deadline::Clock::now() + std::chrono::hours(1) + std::chrono::microseconds(500));
    const std::chrono::milliseconds given(net::PollMilliseconds(deadline));
    EXPECT_GE(given, deadline.left());
    EXPECT_LE(given, std::chrono::milliseconds(3600 * 1000 + 1));
}

} // namespace
