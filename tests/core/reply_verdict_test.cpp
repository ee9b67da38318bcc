// The same reply bytes get the same outcome however they are read: the
// single exchange, a connection per exchange, and a kept connection. A
// peer sends the bytes and closes.
#include <gtest/gtest.h>
#include <string>

#include "cryptolink.h"
#include "exchange.h"
#include "load_run.h"
#include "loopback_peer.h"
#include "reply_judge.h"

namespace {

using testsupport::Bytes;
using vaultcheck::Connection;
using vaultcheck::Outcome;

// Single goes through RunTestExchange. The other two go through RunLoad and differ only in the
// Connection they ask for.
enum class Mode { Single, NewConnection, KeptConnection };

struct VerdictCase {
    const char* name;
    vaultcheck::CommandType type;
    // Header and trailer lengths matter to RACAL framing. The rows of the other two types leave
    // both at 0.
    std::int32_t header;
    std::int32_t trailer;
    // What the peer sends, including the two-byte length prefix where the type has one. Empty
    // means that the peer closes without sending anything.
    Bytes reply;
    Outcome outcome;
};

void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs one exchange against a peer of its own and reduces it to an outcome, so that the three
// modes can be compared directly.
Outcome exchangeIn(Mode mode, const VerdictCase& c)
{
    testsupport::LoopbackPeer peer({.action = testsupport::PeerScript::Action::Reply, .reply = c.reply});
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = peer.port();
    in.type = c.type;
    in.headerLength = c.header;
    in.trailerLength = c.trailer;
    // The peer's reply is scripted, so the request does not influence the outcome. It only has to
    // be well formed for its type.
    in.request = c.type == vaultcheck::CommandType::Racal ? "NC" : "0A0B";
    in.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    if (mode == Mode::Single) {
        return vaultcheck::RunTestExchange(in).outcome;
    }
    // One repeat means one counted outcome, which is what lets the loop below turn the report back
    // into a single value.
    const auto ran = vaultcheck::RunLoad(
        in, {.repeat = 1, .connection = mode == Mode::NewConnection ? Connection::New : Connection::Keep});
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    for (const auto& info : vaultcheck::kOutcomes) {
        if (report.count(info.outcome) == 1) {
            return info.outcome;
        }
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and execution goes on. No row expects Refused, so the caller's comparison fails as well.
    ADD_FAILURE() << "no outcome counted";
    return Outcome::Refused;
}

class ReplyVerdicts : public testing::TestWithParam<VerdictCase> { };

TEST_P(ReplyVerdicts, AreTheSameInEveryMode)
{
    const VerdictCase& c = GetParam();
    const std::string bytes(c.reply.begin(), c.reply.end());
    // With no bytes there is no reply to judge. ExchangeFailed then comes from the exchange, and
    // the three modes below still check it.
    if (!bytes.empty()) {
        EXPECT_EQ(vaultcheck::JudgeReply(
                      c.type, {static_cast<std::size_t>(c.header), static_cast<std::size_t>(c.trailer)}, bytes)
                      .outcome,
                  c.outcome);
    }
    EXPECT_EQ(exchangeIn(Mode::Single, c), c.outcome) << "single exchange";
    EXPECT_EQ(exchangeIn(Mode::NewConnection, c), c.outcome) << "a connection per exchange";
    EXPECT_EQ(exchangeIn(Mode::KeptConnection, c), c.outcome) << "a kept connection";
}

// A frame whose prefix declares body bytes after a RACAL header of 2 and
// a trailer of 1 (or none, for CPCC): longer than a kept connection's
// first read asks for, so its reading room must grow to take it.
Bytes longFrame(vaultcheck::CommandType type, std::size_t body)
{
    // The declared length covers header and trailer too: for RACAL 2 + 1 on top of the body.
    const std::size_t fixed = type == vaultcheck::CommandType::Racal ? 3 : 0;
    // The high byte goes first. A RACAL body of 2500 declares 2503, which is 0x09C7, so the prefix
    // is 09 C7. The sum has to stay within 65535 to fit the two bytes.
    Bytes frame{static_cast<unsigned char>((body + fixed) >> 8), static_cast<unsigned char>((body + fixed) & 0xFF)};
    if (type == vaultcheck::CommandType::Racal) {
        frame.insert(frame.end(), {'H', 'H', 'N', 'D', '0', '0'});
        // ND00 is already part of the body, so four fewer filler bytes follow. A RACAL body below
        // 4 would wrap this unsigned value around.
        body -= 4;
    }
    frame.insert(frame.end(), body, 'x');
    if (type == vaultcheck::CommandType::Racal) {
        frame.push_back('T');
    }
    return frame;
}

// clang-format off
constexpr auto kTrx48 = vaultcheck::CommandType::Trx48;
constexpr auto kRacal = vaultcheck::CommandType::Racal;
constexpr auto kCpcc = vaultcheck::CommandType::Cpcc;
// ReplyTooShort means that the prefix, header or trailer cannot be made out: a declared length of
// 2 cannot hold a header of 4. ReplyIncomplete means that the framing was readable but declared
// bytes never came, as with 8 declared and only the 4 header bytes sent. The long cut frame keeps
// 1998 of its 3000 body bytes. TRX48 has no prefix, so a single byte is already a reply.
const VerdictCase kVerdicts[] = {
    {"Trx48OneByte", kTrx48, 0, 0, {0x41}, Outcome::Reply},
    {"NothingBeforeTheClose", kCpcc, 0, 0, {}, Outcome::ExchangeFailed},
    {"CpccOneByteOfThePrefix", kCpcc, 0, 0, {0x00}, Outcome::ReplyTooShort},
    {"CpccPrefixAlone", kCpcc, 0, 0, {0x00, 0x03}, Outcome::ReplyIncomplete},
    {"CpccPrefixAndPartOfTheBody", kCpcc, 0, 0, {0x00, 0x03, 0x0A}, Outcome::ReplyIncomplete},
    {"CpccWhole", kCpcc, 0, 0, {0x00, 0x02, 0x0A, 0x0B}, Outcome::Reply},
    {"CpccEmptyBody", kCpcc, 0, 0, {0x00, 0x00}, Outcome::Reply},
    {"RacalShortOfItsHeader", kRacal, 4, 0, {0x00, 0x08, 'H', 'H'}, Outcome::ReplyTooShort},
    {"RacalHeaderThenClosed", kRacal, 4, 0, {0x00, 0x08, 'H', 'H', 'H', 'H'}, Outcome::ReplyIncomplete},
    {"RacalDeclaresLessThanItsHeader", kRacal, 4, 0, {0x00, 0x02, 'H', 'H'}, Outcome::ReplyTooShort},
    {"RacalShortOfItsTrailer", kRacal, 0, 2, {0x00, 0x01, 'N'}, Outcome::ReplyTooShort},
    {"RacalWhole", kRacal, 2, 1, {0x00, 0x07, 'H', 'H', 'N', 'D', '0', '0', 'T'}, Outcome::Reply},
    {"CpccLongerThanAFirstRead", kCpcc, 0, 0, longFrame(kCpcc, 3000), Outcome::Reply},
    {"RacalLongerThanAFirstRead", kRacal, 2, 1, longFrame(kRacal, 2500), Outcome::Reply},
    {"CpccLongAndCut", kCpcc, 0, 0, [] { Bytes b = longFrame(kCpcc, 3000); b.resize(2000); return b; }(),
     Outcome::ReplyIncomplete},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ReplyVerdicts, testing::ValuesIn(kVerdicts),
                         [](const testing::TestParamInfo<VerdictCase>& p) { return p.param.name; });

} // namespace
