// Failures that say what happened: each way a connection to a loopback
// peer goes wrong gives its outcome, the system's cause and words in both
// languages that name the target, and replies that betray another framing
// or TLS get a hint. The exchanges go to a destination as the command
// line makes one, by address or by name, and a name's look-up through a
// stand-in resolver is held to the connect limit.
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "cause_messages.h"
#include "destination.h"
#include "exchange.h"
#include "full_backlog.h"
#include "loopback_peer.h"

namespace {

namespace net = cryptolink::net;
using vaultcheck::CommandType;
using vaultcheck::ExchangeInputs;
using vaultcheck::ExchangeResult;
using vaultcheck::FailedStep;
using vaultcheck::Outcome;
using namespace std::chrono_literals;

struct CauseCase {
    const char* name;
    // Sets up the far end; returns the port to go to. What it made is
    // kept alive in held until the exchange is over.
    std::function<std::uint16_t(std::shared_ptr<void>& held)> peer;
    const char* host;
    CommandType type;
    Outcome outcome;
    FailedStep step;
    net::Cause cause;
    // Expected words; %P stands for the port.
    const char* zh;
    const char* en;
};

void PrintTo(const CauseCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string withPort(std::string text, std::uint16_t port)
{
    const std::string mark = "%P";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        text.replace(at, mark.size(), std::to_string(port));
    }
    return text;
}

std::function<std::uint16_t(std::shared_ptr<void>&)> peerWith(testsupport::PeerScript script)
{
    return [script](std::shared_ptr<void>& held) {
        auto peer = std::make_shared<testsupport::LoopbackPeer>(script);
        held = peer;
        return peer->port();
    };
}

std::uint16_t nobodyListening(std::shared_ptr<void>& /*held*/)
{
    return testsupport::unusedPort();
}

std::uint16_t fullBacklog(std::shared_ptr<void>& held)
{
    auto backlog = std::make_shared<testsupport::FullBacklog>();
    held = backlog;
    return backlog->port();
}

class ConnectCauses : public testing::TestWithParam<CauseCase> { };

TEST_P(ConnectCauses, NameTheTargetAndTheCause)
{
    const CauseCase& c = GetParam();
    std::shared_ptr<void> held;
    const std::uint16_t port = c.peer(held);
    ExchangeInputs inputs;
    inputs.type = c.type;
    inputs.request = c.type == CommandType::Racal ? "NC" : "01";
    inputs.port = port;
    inputs.limits.connect = 300ms;
    inputs.limits.reply = 200ms;
    inputs.destination = vaultcheck::ResolveDestination(c.host, port);

    const ExchangeResult result = vaultcheck::RunTestExchange(inputs);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.step, c.step);
    EXPECT_EQ(net::CauseName(result.failure.cause), net::CauseName(c.cause));
    const auto message = vaultcheck::CauseMessageOf(result, false);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->zh, withPort(c.zh, port));
    EXPECT_EQ(message->en, withPort(c.en, port));
}

testsupport::PeerScript replying(const std::string& bytes)
{
    return {.action = testsupport::PeerScript::Action::Reply, .reply = testsupport::bytesOf(bytes)};
}

INSTANTIATE_TEST_SUITE_P(
    Peers, ConnectCauses,
    testing::Values(
        CauseCase{"refused", nobodyListening, "127.0.0.1", CommandType::Trx48, Outcome::ConnectFailed,
                  FailedStep::Connect, net::Cause::Refused, "连接加密机失败！（127.0.0.1:%P：连接被拒绝）",
                  "cannot connect to the HSM at 127.0.0.1:%P: connection refused"},
        CauseCase{"refused_by_name_names_the_address", nobodyListening, "localhost", CommandType::Trx48,
                  Outcome::ConnectFailed, FailedStep::Connect, net::Cause::Refused,
                  "连接加密机失败！（localhost:%P（127.0.0.1:%P）：连接被拒绝）",
                  "cannot connect to the HSM at localhost:%P (127.0.0.1:%P): connection refused"},
        CauseCase{"connect_timed_out", fullBacklog, "127.0.0.1", CommandType::Trx48, Outcome::ConnectFailed,
                  FailedStep::Connect, net::Cause::TimedOut, "连接加密机失败！（127.0.0.1:%P：等待0.3秒后超时）",
                  "cannot connect to the HSM at 127.0.0.1:%P: timed out after 0.3 s"},
        CauseCase{"name_not_found", nobodyListening, "no-such-hsm.invalid", CommandType::Trx48,
                  Outcome::ConnectFailed, FailedStep::Connect, net::Cause::NameNotFound,
                  "连接加密机失败！（no-such-hsm.invalid:%P：找不到这个名称）",
                  "cannot connect to the HSM at no-such-hsm.invalid:%P: name not found"},
        CauseCase{"reply_timed_out", peerWith({.action = testsupport::PeerScript::Action::Hang}), "127.0.0.1",
                  CommandType::Trx48, Outcome::ExchangeFailed, FailedStep::Read, net::Cause::TimedOut,
                  "接收加密机应答失败或超时！（127.0.0.1:%P：等待0.2秒后超时）",
                  "no reply from the HSM at 127.0.0.1:%P: timed out after 0.2 s"},
        CauseCase{"reset_is_no_time_out", peerWith({.action = testsupport::PeerScript::Action::Reset}), "127.0.0.1",
                  CommandType::Trx48, Outcome::ExchangeFailed, FailedStep::Read, net::Cause::Reset,
                  "接收加密机应答失败或超时！（127.0.0.1:%P：连接被对方重置）",
                  "no reply from the HSM at 127.0.0.1:%P: connection reset by peer"},
        // A TRX48 reply read as RACAL: its first two bytes make a length
        // far beyond what came.
        CauseCase{"trx48_reply_on_a_racal_exchange", peerWith(replying("A00102")), "localhost", CommandType::Racal,
                  Outcome::ReplyIncomplete, FailedStep::None, net::Cause::None,
                  "加密机应答不完整：长度前缀声明16688个字节，只收到4个字节。下面是收到的部分。"
                  "长度前缀远大于收到的字节数：这是TRX48端口吗？",
                  "reply incomplete: its length prefix declares 16688 bytes, only 4 arrived. Is this a TRX48 port?"},
        // A TLS server's alert to bytes that are no TLS.
        CauseCase{"tls_alert_on_a_plain_exchange", peerWith(replying(std::string("\x15\x03\x03\x00\x02\x02\x32", 7))),
                  "127.0.0.1", CommandType::Trx48, Outcome::Reply, FailedStep::None, net::Cause::None,
                  "（应答是TLS记录：这是TLS端口吗？请用--tls）",
                  "the reply (7 bytes) is a TLS record: is this a TLS port? Use --tls"}),
    [](const testing::TestParamInfo<CauseCase>& param) { return std::string(param.param.name); });

TEST(ConnectByName, NamesTheAddressUsed)
{
    testsupport::LoopbackPeer peer(replying("A00102"));
    ExchangeInputs inputs;
    inputs.request = "01";
    inputs.port = peer.port();
    inputs.destination = vaultcheck::ResolveDestination("localhost", peer.port());
    const ExchangeResult result = vaultcheck::RunTestExchange(inputs);
    EXPECT_EQ(result.outcome, Outcome::Reply);
    EXPECT_EQ(result.replyText, "413030313032");
    EXPECT_EQ(result.target, "localhost:" + std::to_string(peer.port()));
    EXPECT_EQ(result.peer, "127.0.0.1:" + std::to_string(peer.port()));
    EXPECT_EQ(result.failure.cause, net::Cause::None);
    EXPECT_FALSE(vaultcheck::CauseMessageOf(result, false).has_value());
}

// A look-up through a stand-in resolver, for names no test may look up: one
// that answers, one that says the name is not there, and one that stalls
// until the test lets it go, as a resolver whose server never answers does.
enum class Resolving { Answers, NotFound, Stalls };

struct LookUpCase {
    const char* name;
    Resolving resolving;
    net::Cause cause;
    std::size_t addresses;
    bool atLookUp;
    // The words of an exchange to the destination, when it cannot connect.
    const char* en;
};

void PrintTo(const LookUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class NameLookUp : public testing::TestWithParam<LookUpCase> { };

TEST_P(NameLookUp, IsHeldToTheConnectLimit)
{
    const LookUpCase& c = GetParam();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const vaultcheck::Resolver resolver = [&c, released](const std::string&, std::uint16_t port) {
        net::Resolved resolved;
        switch (c.resolving) {
        case Resolving::Answers:
            resolved.endpoints = {net::Endpoint::v4({127, 0, 0, 1}, port)};
            break;
        case Resolving::NotFound:
            resolved.failure = {net::Cause::NameNotFound, {}};
            break;
        case Resolving::Stalls:
            released.wait();
            resolved.failure = {net::Cause::Other, "the resolver gave up"};
            break;
        }
        return resolved;
    };
    const std::uint16_t port = testsupport::unusedPort();
    ExchangeInputs inputs;
    inputs.request = "01";
    inputs.port = port;
    inputs.limits.connect = 300ms;
    inputs.destination = vaultcheck::ResolveDestination("hsm.test", port, inputs.limits.connect, resolver);
    EXPECT_EQ(inputs.destination->endpoints.size(), c.addresses);
    EXPECT_EQ(net::CauseName(inputs.destination->unresolved.cause), net::CauseName(c.cause));
    EXPECT_EQ(inputs.destination->unresolved.atLookUp, c.atLookUp);
    if (c.addresses == 0) {
        const ExchangeResult result = vaultcheck::RunTestExchange(inputs);
        EXPECT_EQ(result.outcome, Outcome::ConnectFailed);
        const auto message = vaultcheck::CauseMessageOf(result, false);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->en, withPort(c.en, port));
    }
    release.set_value();
}

// clang-format off
const LookUpCase kLookUps[] = {
    {"Answers", Resolving::Answers, net::Cause::None, 1, false, ""},
    {"NotFound", Resolving::NotFound, net::Cause::NameNotFound, 0, false,
     "cannot connect to the HSM at hsm.test:%P: name not found"},
    {"StallsPastTheLimit", Resolving::Stalls, net::Cause::TimedOut, 0, true,
     "cannot connect to the HSM at hsm.test:%P: the look-up of the name timed out after 0.3 s"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, NameLookUp, testing::ValuesIn(kLookUps),
                         [](const testing::TestParamInfo<LookUpCase>& p) { return p.param.name; });

} // namespace
