// Each way a stand-in HSM can misbehave, and the outcome the operator sees.
#include <gtest/gtest.h>
#include <string>

#include "cryptolink.h"
#include "exchange.h"
#include "result_messages.h"
#include "server.h"
#include "stand_in_hsm.h"

namespace {

using hsmsim::Fault;
using vaultcheck::CommandType;
using vaultcheck::Outcome;
namespace texts = vaultcheck::texts;

struct FaultCase {
    const char* name;
    Fault fault;
    std::int32_t type; // also the listener index
    std::string request;
    Outcome outcome;
    std::string shown; // reply text, or message for failures
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultOutcomes : public testing::TestWithParam<FaultCase> {
protected:
};

// One exchange of type (0 TRX48, 1 RACAL with header 8, 2 CPCC) with a
// stand-in HSM that misbehaves as fault says.
vaultcheck::ExchangeResult exchangeWith(Fault fault, std::int32_t type, const std::string& request,
                                        std::chrono::milliseconds delay = std::chrono::milliseconds(3000))
{
    auto config = testsupport::threeListeners(fault);
    config.delay = delay;
    hsmsim::Server server(config);

    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.type = static_cast<CommandType>(type);
    in.port = server.portOf(in.type);
    in.headerLength = 8;
    in.request = request;
    in.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)};
    return vaultcheck::RunTestExchange(in);
}

TEST_P(FaultOutcomes, AreReportedAsSuch)
{
    const FaultCase& c = GetParam();
    const bool quickDelay = c.fault == Fault::Delay && c.outcome == Outcome::Reply;
    const auto result = exchangeWith(c.fault, c.type, c.request, std::chrono::milliseconds(quickDelay ? 50 : 3000));
    EXPECT_EQ(result.outcome, c.outcome);
    const bool replied = vaultcheck::CarriesReply(result.outcome);
    EXPECT_EQ(replied ? result.replyText : vaultcheck::MessageOf(result, vaultcheck::Language::Chinese), c.shown);
}

const FaultCase kFaultCases[] = {
    {"NoneTrx48", Fault::None, 0, "0102", Outcome::Reply, "4130300102"},
    {"NoneRacal", Fault::None, 1, "NC", Outcome::Reply, "ND007B4D1C9E2F6A80350007-0001"},
    {"NoneCpcc", Fault::None, 2, "0A0B0C", Outcome::Reply, "0A0B0C"},
    {"SilentIsNoReplyInTime", Fault::Silent, 0, "01", Outcome::ExchangeFailed, std::string(texts::kReadFailed.zh)},
    {"DelayBeyondTheLimit", Fault::Delay, 2, "01", Outcome::ExchangeFailed, std::string(texts::kReadFailed.zh)},
    {"DelayWithinTheLimit", Fault::Delay, 2, "01", Outcome::Reply, "01"},
    {"CloseIsNoReply", Fault::Close, 1, "NC", Outcome::ExchangeFailed, std::string(texts::kNoReply.zh)},
    {"ResetIsReadFailure", Fault::Reset, 0, "01", Outcome::ExchangeFailed, std::string(texts::kReadFailed.zh)},
    // A reply split into segments: its length prefix tells that more is on
    // its way, and the rest is read on the same connection.
    {"SplitRacalIsReadWhole", Fault::Split, 1, "NC", Outcome::Reply, "ND007B4D1C9E2F6A80350007-0001"},
    {"SplitCpccIsReadWhole", Fault::Split, 2, "0A0B0C0D", Outcome::Reply, "0A0B0C0D"},
    {"ShortRacal", Fault::Short, 1, "NC", Outcome::ReplyTooShort, "00"},
    {"ShortCpcc", Fault::Short, 2, "0102", Outcome::ReplyTooShort, "00"},
};

INSTANTIATE_TEST_SUITE_P(Table, FaultOutcomes, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& p) { return p.param.name; });

TEST(FaultOutcomes, ALongReplyGivesAtMost4096Bytes)
{
    const auto result = exchangeWith(Fault::Long, 0, "0102");
    // A single read may bring less than all 4096 bytes; never more.
    ASSERT_EQ(result.outcome, Outcome::Reply);
    EXPECT_LE(result.replyBytes, CRYPTOLINK_REPLY_MAX);
    EXPECT_EQ(result.replyText.size(), static_cast<std::size_t>(result.replyBytes) * 2);
    EXPECT_EQ(result.replyText.substr(0, 10), "4130300102");
}

TEST(FaultOutcomes, IncompleteReplySaysHowMuchWasDeclaredAndHowMuchCame)
{
    // hsmsim's long reply declares 5998 bytes; one read brings at most 4096.
    const auto result = exchangeWith(Fault::Long, 1, "NC");
    ASSERT_EQ(result.outcome, Outcome::ReplyIncomplete);
    EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese),
              texts::FillPlaceholders(texts::kReplyIncomplete.zh, {"5998", std::to_string(result.replyBytes - 2)}));
    EXPECT_EQ(result.replyText.substr(0, 4), "ND00");
}

TEST(FaultOutcomes, ShortReplyMessageCarriesTheRawHex)
{
    const auto result = exchangeWith(Fault::Short, 1, "NC");
    EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese), texts::FillPlaceholders(texts::kReplyTooShort.zh, {"1", "10", "00"}));
}

} // namespace
