// A kept connection's batch, as a pipelined worker sends it: count copies
// of one framed request back to back in one write, whatever batches of
// another request, or of another length, went before it on the
// connection.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "exchange.h"
#include "hex_text.h"
#include "kept_connection.h"
#include "loopback_peer.h"
#include "test_sockets.h"

namespace {

struct Batch {
    const char* request; // CPCC, hex
    std::size_t count;
};

// The batches go out in order on one connection, so a later entry tests whatever an earlier one
// may have left behind.
struct BatchCase {
    const char* name;
    std::vector<Batch> batches;
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeptBatches : public testing::TestWithParam<BatchCase> { };

// A frame that cannot be built is recorded as a failure without stopping the test, since gtest's
// ASSERT macros need a function returning void.
vaultcheck::RequestFrame framed(const char* hex)
{
    vaultcheck::RequestFrame frame;
    EXPECT_FALSE(vaultcheck::BuildRequestFrame(vaultcheck::CommandType::Cpcc, hex, 0, 0, frame).has_value());
    return frame;
}

TEST_P(KeptBatches, GoOutAsCopiesOfTheirRequestBackToBack)
{
    std::uint16_t port = 0;
    const testsupport::Socket listener = testsupport::listenOnLoopback(port);
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Cpcc;
    vaultcheck::KeptConnection connection(in);
    // Opening before the accept works on one thread because the system completes the connect from
    // the listener's queue.
    ASSERT_EQ(connection.open(), vaultcheck::Outcome::Reply);
    const testsupport::Socket peer = testsupport::AcceptFrom(listener);
    ASSERT_NE(peer, testsupport::kNoSocket);

    std::string expected;
    for (const Batch& batch : GetParam().batches) {
        const vaultcheck::RequestFrame frame = framed(batch.request);
        // Nothing is read until every batch is sent, so a case's bytes must fit in the socket
        // buffers or this send could wait forever.
        ASSERT_TRUE(connection.send(frame, batch.count));
        for (std::size_t c = 0; c < batch.count; ++c) {
            expected.append(reinterpret_cast<const char*>(frame.bytes.data()), static_cast<std::size_t>(frame.length));
        }
    }
    // Closing comes before the read loop, which ends when recv returns 0 at the end of the stream;
    // with the connection open it would block.
    connection.close();
    std::string received;
    char buffer[4096];
    for (;;) {
        const auto got = ::recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    testsupport::CloseSocket(peer);
    testsupport::CloseSocket(listener);
    EXPECT_EQ(vaultcheck::HexText(received), vaultcheck::HexText(expected));
}

// AnotherLength expects 49 bytes, counting the two-byte length prefix: four frames of 4, three of
// 5 and six of 3.
INSTANTIATE_TEST_SUITE_P(Table, KeptBatches,
                         testing::Values(BatchCase{"One", {{"0A0B", 1}}}, BatchCase{"Sixteen", {{"0A0B", 16}}},
                                         BatchCase{"GrowingThenShrinking", {{"0A0B", 2}, {"0A0B", 5}, {"0A0B", 3}}},
                                         BatchCase{"AnotherRequestOfTheSameLength", {{"0A0B", 4}, {"0C0D", 4}}},
                                         BatchCase{"AnotherLength", {{"0A0B", 4}, {"0A0B0C", 3}, {"0A", 6}}}),
                         [](const testing::TestParamInfo<BatchCase>& named) { return std::string(named.param.name); });

} // namespace
