/*
 * Runs whole exchanges against a scripted loopback peer and checks both ends: the bytes the peer
 * received, and the outcome, reply text and message the caller gets. A table row supplies the
 * request and the peer's script; loopbackInputs turns the row and the peer's port into inputs, so
 * the peer has to exist before the exchange is set up. Refused requests are checked by the peer
 * having seen no connection at all. The builders of frames, reply texts and addresses are also
 * called directly, for limits and counts that are easier to set without a socket.
 */
#include <gtest/gtest.h>
#include <string>

#include "cryptolink.h"
#include "exchange.h"
#include "loopback_peer.h"
#include "result_messages.h"
#include "scoped_language.h"

namespace {

using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::LoopbackPeer;
using testsupport::PeerScript;
using vaultcheck::ExchangeInputs;
using vaultcheck::Outcome;
using Action = PeerScript::Action;
namespace texts = vaultcheck::texts;

constexpr auto kTrx48 = vaultcheck::CommandType::Trx48;
constexpr auto kRacal = vaultcheck::CommandType::Racal;
constexpr auto kCpcc = vaultcheck::CommandType::Cpcc;

// Lets a row keep the parts of a frame apart. {00 06 00 00}, "NC" and {00 00} join into the eight
// bytes of a RACAL frame with h = 2 and t = 2, whose prefix counts the six bytes after it.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

struct WireCase {
    const char* name;
    vaultcheck::CommandType type;
    std::string request;
    // Header and trailer lengths for RACAL: that many zero bytes go out around the request, and
    // that many bytes of any value are cut from the reply. With 2 and 2, a reply of 00 08 09 09
    // "ABCD" 07 07 shows as "ABCD".
    std::int32_t h;
    std::int32_t t;
    PeerScript peer;
    Bytes frame; // what the peer must receive
    Outcome outcome;
    std::string text; // reply text, or the message for failures
};

void PrintTo(const WireCase& c, std::ostream* os)
{
    *os << c.name;
}

// The address goes in as octets and destination stays unset. Both limits are two seconds, so an
// exchange that gets stuck fails its test rather than hanging the run.
ExchangeInputs loopbackInputs(std::uint16_t port, vaultcheck::CommandType type, const std::string& request,
                              std::int32_t h, std::int32_t t = 0)
{
    ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = type;
    in.headerLength = h;
    in.trailerLength = t;
    in.request = request;
    in.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    return in;
}

// The TEST_F further down shares this fixture with the table. That works only while its body does
// not call GetParam(), since a test without a parameter has none to give and gtest aborts there.
class ExchangeOnTheWire : public testing::TestWithParam<WireCase> {
protected:
};

TEST_P(ExchangeOnTheWire, FramesSendsAndShows)
{
    const WireCase& c = GetParam();
    LoopbackPeer peer(c.peer);
    const auto result = vaultcheck::RunTestExchange(loopbackInputs(peer.port(), c.type, c.request, c.h, c.t));
    EXPECT_EQ(result.outcome, c.outcome);
    // A reply that is too short has a message as well, but here its raw hex is compared, as in
    // "000541" for RacalTooShort. Failures have no reply to show, so their message is compared, in
    // the language passed to MessageOf.
    EXPECT_EQ(result.outcome == Outcome::Reply || result.outcome == Outcome::ReplyTooShort
                  ? result.replyText
                  : vaultcheck::MessageOf(result, vaultcheck::Language::Chinese),
              c.text);
    // Rows that end in failure are held to this too: the peer that closes or resets must still
    // have been sent the complete frame first.
    EXPECT_EQ(peer.received(), c.frame);
}

// The parentheses matter: they make four zero bytes, where braces would make the two bytes 4 and
// 0. It has to stay above kWireCases, which copies it while the file's globals are initialised in
// order.
const Bytes kHeader4(4, 0);

// clang-format off
const WireCase kWireCases[] = {
    {"Trx48", kTrx48, "0102", 0, 0, {Action::Reply, {0x41, 0x30, 0x30}, true}, {0x01, 0x02}, Outcome::Reply,
     "413030"},
    {"Trx48ReplyWithoutA", kTrx48, "0102", 0, 0, {Action::Reply, {0x42}, true}, {0x01, 0x02}, Outcome::Reply, "42"},
    {"Trx48SeparatorsAndLowerCase", kTrx48, "01 02\r\n0a\tfF", 0, 0, {Action::Reply, {0x41}, true},
     {0x01, 0x02, 0x0A, 0xFF}, Outcome::Reply, "41"},
    {"Trx48Empty", kTrx48, "", 0, 0, {Action::Reply, {0x41, 0x30}, false}, {}, Outcome::Reply, "4130"},
    {"RacalHeader4", kRacal, "XY12", 4, 0,
     {Action::Reply, concat({{0x00, 0x08}, {1, 2, 3, 4}, bytesOf("OK00")}), true},
     concat({{0x00, 0x08}, kHeader4, bytesOf("XY12")}), Outcome::Reply, "OK00"},
    {"RacalHeaderAndTrailerSkipped", kRacal, "NC", 2, 2,
     {Action::Reply, concat({{0x00, 0x08, 9, 9}, bytesOf("ABCD"), {7, 7}}), true},
     concat({{0x00, 0x06, 0, 0}, bytesOf("NC"), {0, 0}}), Outcome::Reply, "ABCD"},
    {"RacalZeroByteEndsText", kRacal, "NC", 2, 2,
     {Action::Reply, {0x00, 0x08, 9, 9, 0x41, 0x00, 0x43, 0x44, 7, 7}, true},
     concat({{0x00, 0x06, 0, 0}, bytesOf("NC"), {0, 0}}), Outcome::Reply, "A"},
    {"RacalEmpty", kRacal, "", 8, 0, {Action::Reply, concat({{0x00, 0x0A}, Bytes(8, 0), bytesOf("OK")}), true},
     concat({{0x00, 0x08}, Bytes(8, 0)}), Outcome::Reply, "OK"},
    {"RacalTooShort", kRacal, "NC", 8, 0, {Action::Reply, {0x00, 0x05, 0x41}, true},
     concat({{0x00, 0x0A}, Bytes(8, 0), bytesOf("NC")}), Outcome::ReplyTooShort, "000541"},
    {"Cpcc", kCpcc, "0A0B0C", 0, 0, {Action::Reply, {0x00, 0x02, 0x12, 0x34}, true}, {0x00, 0x03, 0x0A, 0x0B, 0x0C},
     Outcome::Reply, "1234"},
    {"CpccEmpty", kCpcc, "", 0, 0, {Action::Reply, {0x00, 0x00}, true}, {0x00, 0x00}, Outcome::Reply, ""},
    {"CpccTooShort", kCpcc, "01", 0, 0, {Action::Reply, {0x07}, true}, {0x00, 0x01, 0x01}, Outcome::ReplyTooShort,
     "07"},
    {"ClosedWithoutReply", kTrx48, "01", 0, 0, {Action::CloseSilently, {}, true}, {0x01}, Outcome::ExchangeFailed,
     std::string(texts::kNoReply.zh)},
    {"ResetIsReadFailure", kCpcc, "01", 0, 0, {Action::Reset, {}, true}, {0x00, 0x01, 0x01},
     Outcome::ExchangeFailed, std::string(texts::kReadFailed.zh)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ExchangeOnTheWire, testing::ValuesIn(kWireCases),
                         [](const testing::TestParamInfo<WireCase>& p) { return p.param.name; });

// Length prefixes against what one read brought: more declared is an
// incomplete reply, less declared is a reply with a note of the extra bytes.
TEST_F(ExchangeOnTheWire, LengthPrefixIsComparedWithWhatCame)
{
    struct Case {
        vaultcheck::CommandType type;
        Bytes reply;
        Outcome outcome;
        std::string text;
        std::string message;
        std::string english; // counts with their unit, one byte not "bytes"
    };
    // The counts leave out the prefix but include the header. In the RACAL row 00 20 declares 32,
    // and 12 arrived: 8 of header and the 4 of "ND00", though only the text is shown. Bytes beyond
    // the declared length are shown with the rest, hence "AABB" for a declared length of 1.
    const Case cases[] = {
        {kCpcc, {0x00, 0x03, 0xAA}, Outcome::ReplyIncomplete, "AA", texts::FillPlaceholders(texts::kReplyIncomplete.zh, {"3", "1"}),
         "The HSM's reply is incomplete: its length prefix declares 3 bytes, only 1 byte arrived. What came is below."},
        {kCpcc, {0x00, 0x01, 0xAA, 0xBB}, Outcome::Reply, "AABB", texts::FillPlaceholders(texts::kReplyExtra.zh, {"1", "1"}),
         "Note: the HSM's reply has 1 byte beyond the 1 byte its length prefix declares."},
        {kCpcc, {0x00, 0x02, 0xAA, 0xBB}, Outcome::Reply, "AABB", "", ""},
        {kRacal, concat({{0x00, 0x20}, Bytes(8, 0), bytesOf("ND00")}), Outcome::ReplyIncomplete, "ND00",
         texts::FillPlaceholders(texts::kReplyIncomplete.zh, {"32", "12"}),
         "The HSM's reply is incomplete: its length prefix declares 32 bytes, only 12 bytes arrived. What came is below."},
        // TRX48 has no prefix to compare.
        {kTrx48, {0x00, 0x20}, Outcome::Reply, "0020", "", ""},
        {kCpcc, {0x00}, Outcome::ReplyTooShort, "00", texts::FillPlaceholders(texts::kReplyTooShort.zh, {"1", "2", "00"}),
         "The HSM's reply has only 1 byte, fewer than the 2 bytes its framing needs. Raw reply (hex): 00"},
    };
    for (const Case& c : cases) {
        LoopbackPeer peer({Action::Reply, c.reply, true});
        // A header length of 8 goes to every row, but only RACAL cuts it off: the CPCC row 00 03
        // AA still shows "AA". RACAL takes its request as text, the other two as hex digits.
        const auto result =
            vaultcheck::RunTestExchange(loopbackInputs(peer.port(), c.type, c.type == kRacal ? "NC" : "01", 8));
        EXPECT_EQ(result.outcome, c.outcome) << c.text;
        EXPECT_EQ(result.replyText, c.text);
        // An empty expectation counts as well: a prefix that matches, or a type without one, must
        // give no message in either language.
        EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese), c.message);
        EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::English), c.english);
    }
}

struct RefusalCase {
    const char* name;
    vaultcheck::CommandType type;
    std::string request;
    std::int32_t h;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// The refusals are the core's, worded in the process's language.
class RefusedRequests : public testing::TestWithParam<RefusalCase> {
    // Set when gtest constructs the fixture, so before the body runs the exchange, and put back
    // when the fixture is destroyed after each row.
    const vaultcheck::ScopedLanguage chinese_{vaultcheck::Language::Chinese};
};

TEST_P(RefusedRequests, SendNothing)
{
    const RefusalCase& c = GetParam();
    // A peer that is listening and ready to answer makes the zero connections below mean
    // something: with nobody there, a refused request and a failed connect would both leave none.
    LoopbackPeer peer({Action::Reply, {0x41}, false});
    const auto result = vaultcheck::RunTestExchange(loopbackInputs(peer.port(), c.type, c.request, c.h));
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese), c.message);
    EXPECT_EQ(peer.connections(), 0);
}

// Positions count from 1, so the G of "12G4" is at 3 and the x of "0x12" at 2. Separators are not
// counted as digits: "0A 0" has 3. "12\xB0" also has an odd length, but the bad character is what
// gets reported. 2801 characters and a header of 100 are each one over their limit.
const RefusalCase kRefusalCases[] = {
    {"OddDigitsTrx48", kTrx48, "ABC", 0, texts::FillPlaceholders(texts::kOddHexDigits.zh, {"3"})},
    {"OddDigitsCpcc", kCpcc, "0A 0", 0, texts::FillPlaceholders(texts::kOddHexDigits.zh, {"3"})},
    {"NotHexAtThird", kTrx48, "12G4", 0, texts::FillPlaceholders(texts::kNotHexDigit.zh, {"3"})},
    {"TopBitCharacter", kCpcc, "12\xB0", 0, texts::FillPlaceholders(texts::kNotHexDigit.zh, {"3"})},
    {"HexPrefix", kTrx48, "0x12", 0, texts::FillPlaceholders(texts::kNotHexDigit.zh, {"2"})},
    {"TooLong", kRacal, std::string(2801, 'A'), 0, texts::FillPlaceholders(texts::kTooManyChars.zh, {"2800"})},
    {"HeaderOutOfRange", kRacal, "NC", 100, texts::FillPlaceholders(texts::kIntegerRange.zh, {"0", "99"})},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedRequests, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

TEST(BuildRequestFrame, LongestRacalFrameFitsAndUnfilledBytesAreZero)
{
    vaultcheck::RequestFrame frame;
    frame.bytes.fill(0xEE); // left over from an earlier exchange
    ASSERT_EQ(vaultcheck::BuildRequestFrame(kRacal, std::string(2800, 'Q'), 99, 99, frame), std::nullopt);
    // 2 of prefix + 99 of header + 2800 of text + 99 of trailer. The prefix leaves itself out and
    // holds 2998, high byte first: 0x0B * 256 + 0xB6.
    ASSERT_EQ(frame.length, 3000);
    EXPECT_EQ(frame.bytes[0], 0x0B);
    EXPECT_EQ(frame.bytes[1], 0xB6); // 2998
    // The header takes bytes 2 to 100, the text 101 to 2900 and the trailer 2901 to 2999. With the
    // buffer filled with 0xEE beforehand, a zero here must have been written by the builder.
    for (std::size_t i = 2; i < 101; ++i) {
        ASSERT_EQ(frame.bytes[i], 0x00) << "header byte " << i;
    }
    EXPECT_EQ(frame.bytes[101], 'Q');
    EXPECT_EQ(frame.bytes[2900], 'Q');
    for (std::size_t i = 2901; i < 3000; ++i) {
        ASSERT_EQ(frame.bytes[i], 0x00) << "trailer byte " << i;
    }
}

TEST(BuildReplyText, NeverReadsOutsideTheReply)
{
    const unsigned char reply[] = {0x00, 0x04, 'O', 'K', '0', '0'};
    // Counts too small for the framing, or lengths no field can hold, give
    // the raw reply instead of a negative count.
    const auto shortRacal = vaultcheck::BuildReplyText(kRacal, reply, 6, 3, 2);
    EXPECT_FALSE(shortRacal.complete);
    EXPECT_EQ(shortRacal.text, "00044F4B3030");
    // 2 of prefix + 3 of header + 2 of trailer, one more than the 6 bytes held.
    EXPECT_EQ(shortRacal.needed, 7);
    // A header of -2 would bring the bytes needed down to 0, which 6 bytes satisfy, so comparing
    // the sum alone would let it through.
    EXPECT_FALSE(vaultcheck::BuildReplyText(kRacal, reply, 6, -2, 0).complete);
    EXPECT_FALSE(vaultcheck::BuildReplyText(kCpcc, reply, 1, 0, 0).complete);
    EXPECT_EQ(vaultcheck::BuildReplyText(kRacal, reply, 6, 0, 0).text, "OK00");
    // Prefix and trailer use up exactly the 6 bytes, which is enough: the text is empty, not the
    // raw hex of a reply that is too short.
    EXPECT_EQ(vaultcheck::BuildReplyText(kRacal, reply, 6, 0, 4).text, "");
}

TEST(BuildDottedAddress, WritesDecimalOctets)
{
    EXPECT_EQ(vaultcheck::BuildDottedAddress({192, 168, 6, 200}), "192.168.6.200");
    EXPECT_EQ(vaultcheck::BuildDottedAddress({10, 1, 1, 20}), "10.1.1.20");
    EXPECT_EQ(vaultcheck::BuildDottedAddress({0, 0, 0, 0}), "0.0.0.0");
    EXPECT_EQ(vaultcheck::BuildDottedAddress({255, 255, 255, 255}), "255.255.255.255");
}

TEST(RunTestExchange, NobodyListeningIsAConnectFailure)
{
    // Type, lengths and limits are left at the defaults of ExchangeInputs.
    ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = testsupport::unusedPort();
    in.request = "0102";
    const auto result = vaultcheck::RunTestExchange(in);
    EXPECT_EQ(result.outcome, Outcome::ConnectFailed);
    EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese), texts::kConnectFailed.zh);
}

TEST(RunTestExchange, AllOnesAddressFailsLocally)
{
    ExchangeInputs in;
    // The limited broadcast address: TCP cannot connect to it, so the system itself turns the
    // attempt down and no outside host is needed. Only the outcome is checked, not the system's
    // reason.
    in.octets = {255, 255, 255, 255};
    in.port = 6666;
    in.request = "0102";
    EXPECT_EQ(vaultcheck::RunTestExchange(in).outcome, Outcome::ConnectFailed);
}

} // namespace
