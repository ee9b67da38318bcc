// What an exchange given a trace records, against the stand-in HSM: the
// address it reached, the connection, the request as framed, and the
// reply in the parts it came in; the result carries the address and the
// timings. An exchange given none carries none.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "exchange.h"
#include "loopback_peer.h"
#include "stand_in_hsm.h"
#include "stand_in_inputs.h"

namespace {

using vaultcheck::ExchangeTrace;
using vaultcheck::Outcome;
using vaultcheck::TraceEvent;
using Kind = TraceEvent::Kind;

// The kinds in order, reads in a row as one: how many parts a reply comes
// in is the network's to say.
std::vector<Kind> kindsOf(const ExchangeTrace& trace)
{
    std::vector<Kind> kinds;
    for (const TraceEvent& event : trace.events()) {
        if (kinds.empty() || kinds.back() != Kind::Received || event.kind != Kind::Received) {
            kinds.push_back(event.kind);
        }
    }
    return kinds;
}

std::string textOf(const ExchangeTrace& trace, Kind kind)
{
    std::string text;
    for (const TraceEvent& event : trace.events()) {
        if (event.kind == kind) {
            text += event.text;
        }
    }
    return text;
}

std::string frameOf(const vaultcheck::ExchangeInputs& in)
{
    vaultcheck::RequestFrame frame;
    EXPECT_FALSE(vaultcheck::BuildRequestFrame(in.type, in.request, in.headerLength, in.trailerLength, frame));
    return {reinterpret_cast<const char*>(frame.bytes.data()), static_cast<std::size_t>(frame.length)};
}

struct TracedCase {
    const char* name;
    hsmsim::Fault fault;
    std::int32_t type;
    std::vector<Kind> kinds;
};

void PrintTo(const TracedCase& c, std::ostream* os)
{
    *os << c.name;
}

class TracedExchange : public testing::TestWithParam<TracedCase> { };

TEST_P(TracedExchange, RecordsTheStepsAndTheBytesAsTheyWent)
{
    const TracedCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners(c.fault));
    const vaultcheck::ExchangeInputs in = testsupport::inputsFor(server, c.type);
    ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(in, &trace);
    ASSERT_EQ(result.outcome, Outcome::Reply);

    EXPECT_EQ(kindsOf(trace), c.kinds);
    EXPECT_EQ(textOf(trace, Kind::Sent), frameOf(in));
    EXPECT_EQ(textOf(trace, Kind::Received), result.raw);
    const std::string address = "127.0.0.1:" + std::to_string(in.port);
    EXPECT_EQ(trace.address(), address);

    ASSERT_TRUE(result.traced.has_value());
    EXPECT_EQ(result.traced->address, address);
    EXPECT_FALSE(result.traced->session.has_value());
    const auto& timings = result.traced->timings;
    ASSERT_TRUE(timings.connect && timings.firstByte);
    EXPECT_FALSE(timings.tlsHandshake.has_value());
    EXPECT_LE(*timings.connect, *timings.firstByte);
    EXPECT_LE(*timings.firstByte, timings.total);
}

constexpr Kind kAddress = Kind::AddressChosen;
constexpr Kind kConnected = Kind::Connected;
constexpr Kind kSent = Kind::Sent;
constexpr Kind kReceived = Kind::Received;
constexpr Kind kFinished = Kind::Finished;

// clang-format off
const TracedCase kTraced[] = {
    {"Trx48", hsmsim::Fault::None, 0, {kAddress, kConnected, kSent, kReceived, kFinished}},
    {"Racal", hsmsim::Fault::None, 1, {kAddress, kConnected, kSent, kReceived, kFinished}},
    // A reply split in segments is read on to its end: every part is
    // recorded, together the whole reply.
    {"SplitRacal", hsmsim::Fault::Split, 1, {kAddress, kConnected, kSent, kReceived, kFinished}},
    {"SplitCpcc", hsmsim::Fault::Split, 2, {kAddress, kConnected, kSent, kReceived, kFinished}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TracedExchange, testing::ValuesIn(kTraced),
                         [](const testing::TestParamInfo<TracedCase>& p) { return p.param.name; });

TEST(TracedExchange, AFailedConnectionNamesTheAddressTriedAndNoConnection)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = testsupport::unusedPort();
    in.request = "01";
    ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(in, &trace);
    ASSERT_EQ(result.outcome, Outcome::ConnectFailed);
    EXPECT_EQ(kindsOf(trace), (std::vector<Kind>{kAddress, kFinished}));
    ASSERT_TRUE(result.traced.has_value());
    EXPECT_EQ(result.traced->address, "127.0.0.1:" + std::to_string(in.port));
    EXPECT_FALSE(result.traced->timings.connect.has_value());
    EXPECT_FALSE(result.traced->timings.firstByte.has_value());
}

TEST(TracedExchange, WithoutATraceTheResultCarriesNone)
{
    hsmsim::Server server(testsupport::threeListeners());
    const auto result = vaultcheck::RunTestExchange(testsupport::inputsFor(server, 1));
    ASSERT_EQ(result.outcome, Outcome::Reply);
    EXPECT_FALSE(result.traced.has_value());
}

} // namespace
