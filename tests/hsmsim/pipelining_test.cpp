// hsmsim with requests pipelined on one connection: however the stream is
// cut into reads, every whole request gets its reply once and in order, the
// replies that one read brought about go out together without losing any,
// and each fault mode still acts on every request of a batch on its own.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"
#include "server.h"
#include "stand_in_hsm.h"

namespace {

using hsmsim::Bytes;
using hsmsim::Fault;
using testsupport::RawClient;
using namespace std::chrono_literals;

constexpr vaultcheck::CommandType kRacal = vaultcheck::CommandType::Racal;
constexpr vaultcheck::CommandType kCpcc = vaultcheck::CommandType::Cpcc;
constexpr std::size_t kHeader = 8;

Bytes prefixed(const Bytes& body)
{
    Bytes out{static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size() & 0xFF)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A RACAL request: an 8-byte header naming it, the command, its data.
Bytes racalRequest(int n, const std::string& command, const std::string& data)
{
    return prefixed(text("HEADER" + std::to_string(10 + n) + command + data));
}

// Its reply: the same header, the response code, error code 00, the data.
Bytes racalReply(int n, const std::string& responseCode, const std::string& data)
{
    return prefixed(text("HEADER" + std::to_string(10 + n) + responseCode + "00" + data));
}

// CPCC requests whose bodies differ in length and content; a CPCC reply
// is its request.
std::vector<Bytes> cpccRequests(int count, std::size_t bodyStep)
{
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(prefixed(Bytes(bodyStep * static_cast<std::size_t>(i % 3 + 1) + static_cast<std::size_t>(i),
                                     static_cast<unsigned char>(0x30 + i))));
    }
    return out;
}

// Sends stream in pieces cut at the given offsets, a moment apart, so they
// reach the server in separate reads.
void sendCut(RawClient& client, const Bytes& stream, const std::vector<std::size_t>& cuts)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : stream.size();
        ASSERT_TRUE(client.send(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                      stream.begin() + static_cast<std::ptrdiff_t>(to))));
        from = to;
        if (i < cuts.size()) {
            std::this_thread::sleep_for(20ms);
        }
    }
}

struct PipelineCase {
    const char* name;
    vaultcheck::CommandType listener;
    std::vector<Bytes> requests;
    std::vector<std::size_t> cuts; // where the stream is cut into sends
    Bytes replies;
};

void PrintTo(const PipelineCase& c, std::ostream* os)
{
    *os << c.name;
}

class HsmsimPipelining : public testing::TestWithParam<PipelineCase> { };

TEST_P(HsmsimPipelining, EveryRequestIsAnsweredOnceAndInOrder)
{
    const PipelineCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners(Fault::None, kHeader));
    RawClient client(server.portOf(c.listener));
    ASSERT_TRUE(client.connected());
    sendCut(client, concat(c.requests), c.cuts);
    EXPECT_EQ(client.read(c.replies.size()), c.replies);
    // Nothing after them: no reply went twice.
    EXPECT_TRUE(client.read(1, 200).empty());
    EXPECT_EQ(server.stats().requests, c.requests.size());
    // The connection still serves.
    const Bytes more = c.listener == kCpcc ? prefixed({0x7E}) : racalRequest(9, "NC", "");
    ASSERT_TRUE(client.send(more));
    EXPECT_FALSE(client.read(1).empty());
}

const std::vector<Bytes> kEightCpcc = cpccRequests(8, 5);

const std::vector<Bytes> kEightRacal = {
    racalRequest(0, "A0", "ONE"),   racalRequest(1, "B2", "TWO"),   racalRequest(2, "A0", ""),
    racalRequest(3, "C4", "FOUR"),  racalRequest(4, "NC", ""),      racalRequest(5, "A0", "SIX"),
    racalRequest(6, "E6", "SEVEN"), racalRequest(7, "A0", "EIGHT"),
};
const Bytes kEightRacalReplies = concat({
    racalReply(0, "A1", "ONE"),
    racalReply(1, "B3", "TWO"),
    racalReply(2, "A1", ""),
    racalReply(3, "C5", "FOUR"),
    racalReply(4, "ND", "7B4D1C9E2F6A80350007-0001"),
    racalReply(5, "A1", "SIX"),
    racalReply(6, "E7", "SEVEN"),
    racalReply(7, "A1", "EIGHT"),
});

// Cuts inside the prefix of each request and halfway through the rest.
std::vector<std::size_t> inThreePieces(const std::vector<Bytes>& requests)
{
    std::vector<std::size_t> cuts;
    std::size_t at = 0;
    for (const Bytes& request : requests) {
        cuts.push_back(at + 1);
        cuts.push_back(at + 2 + (request.size() - 2) / 2);
        at += request.size();
    }
    return cuts;
}

// Several hundred small frames: more than one read's worth.
const std::vector<Bytes> kManyCpcc = cpccRequests(600, 3);

// clang-format off
const PipelineCase kPipelineCases[] = {
    {"CpccEightInOneSend", kCpcc, kEightCpcc, {}, concat(kEightCpcc)},
    {"RacalEightInOneSend", kRacal, kEightRacal, {}, kEightRacalReplies},
    {"CpccCutInsideAPrefix", kCpcc, kEightCpcc, {1, kEightCpcc[0].size() + 1}, concat(kEightCpcc)},
    {"CpccWholeFramesThenPartOfOne", kCpcc, kEightCpcc,
     {kEightCpcc[0].size() + kEightCpcc[1].size() + 3}, concat(kEightCpcc)},
    {"RacalCutInsideAHeaderAndACommand", kRacal, kEightRacal,
     {5, kEightRacal[0].size() + 2 + kHeader + 1}, kEightRacalReplies},
    {"RacalEveryFrameInThreePieces", kRacal, kEightRacal, inThreePieces(kEightRacal), kEightRacalReplies},
    {"CpccManyFramesOverSeveralReads", kCpcc, kManyCpcc, {}, concat(kManyCpcc)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, HsmsimPipelining, testing::ValuesIn(kPipelineCases),
                         [](const testing::TestParamInfo<PipelineCase>& p) { return p.param.name; });

// What a CPCC request's reply becomes under each fault, written out here
// apart from the server's code.
Bytes expectedUnder(Fault fault, const Bytes& request)
{
    switch (fault) {
    case Fault::None:
    case Fault::Split:
    case Fault::Delay:
    case Fault::WrongHeader: // a CPCC reply has no header to change
        return request;
    case Fault::Short:
        return {request.front()};
    case Fault::Long: {
        Bytes reply(6000, 0x5A);
        reply[0] = 5998 >> 8;
        reply[1] = 5998 & 0xFF;
        std::copy(request.begin() + 2, request.end(), reply.begin() + 2);
        return reply;
    }
    case Fault::Silent:
    case Fault::Close:
    case Fault::Reset:
        return {};
    }
    return {};
}

// Whether the server has counted this many requests, within a limit far
// beyond what any machine takes.
bool countReaches(const hsmsim::Server& server, std::size_t requests)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.stats().requests < requests) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

struct FaultCase {
    const char* name;
    Fault fault;
    int requests;
    bool closes;                       // the connection ends at the first request
    std::chrono::milliseconds atLeast; // the replies' own pauses, added up
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class HsmsimPipelinedFaults : public testing::TestWithParam<FaultCase> { };

TEST_P(HsmsimPipelinedFaults, ActOnEveryRequestOfABatch)
{
    const FaultCase& c = GetParam();
    auto config = testsupport::threeListeners(c.fault, kHeader);
    config.delay = 100ms;
    hsmsim::Server server(config);
    RawClient client(server.portOf(kCpcc));
    ASSERT_TRUE(client.connected());
    // Bodies of 256 bytes and more: each reply's first byte tells which it is.
    const std::vector<Bytes> requests = cpccRequests(c.requests, 256);
    Bytes expected;
    for (const Bytes& request : requests) {
        const Bytes reply = expectedUnder(c.fault, request);
        expected.insert(expected.end(), reply.begin(), reply.end());
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send(concat(requests)));
    EXPECT_EQ(client.read(expected.size(), 5000), expected);
    EXPECT_GE(std::chrono::steady_clock::now() - start, c.atLeast);
    if (c.closes) {
        EXPECT_TRUE(client.closedByPeer());
        EXPECT_EQ(server.stats().requests, 1u);
    } else {
        // A silent server shows taking the requests only in its count.
        EXPECT_TRUE(countReaches(server, requests.size()));
        EXPECT_TRUE(client.read(1, 200).empty());
        EXPECT_FALSE(client.closedByPeer(0));
        EXPECT_EQ(server.stats().requests, requests.size());
    }
}

// clang-format off
const FaultCase kFaultCases[] = {
    {"None", Fault::None, 3, false, 0ms},
    {"ShortGivesEachReplysFirstByte", Fault::Short, 3, false, 0ms},
    {"LongGrowsEachReply", Fault::Long, 3, false, 0ms},
    {"LongRepliesPastOneWritesWorth", Fault::Long, 60, false, 0ms},
    {"SplitPausesInsideEachReply", Fault::Split, 3, false, 3 * 200ms},
    {"DelayWaitsBeforeEachReply", Fault::Delay, 3, false, 3 * 100ms},
    {"SilentAnswersNone", Fault::Silent, 3, false, 0ms},
    {"CloseEndsAtTheFirst", Fault::Close, 3, true, 0ms},
    {"ResetEndsAtTheFirst", Fault::Reset, 3, true, 0ms},
    {"WrongHeaderLeavesCpccBe", Fault::WrongHeader, 3, false, 0ms},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, HsmsimPipelinedFaults, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& p) { return p.param.name; });

TEST(HsmsimPipeliningGarbage, TheRequestsBeforeGarbageAreStillAnswered)
{
    hsmsim::Server server(testsupport::threeListeners(Fault::None, kHeader));
    RawClient client(server.portOf(kCpcc));
    const std::vector<Bytes> good = cpccRequests(3, 4);
    // A prefix that declares more than any request may hold.
    ASSERT_TRUE(client.send(concat({concat(good), {0xFF, 0xFF, 0x01}})));
    EXPECT_EQ(client.read(concat(good).size()), concat(good));
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_EQ(server.stats().requests, 3u);
    EXPECT_EQ(server.stats().malformed, 1u);
}

} // namespace
