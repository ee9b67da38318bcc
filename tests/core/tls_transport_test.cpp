// The TLS transport's own limits: a reply read that a peer trickling a
// byte at a time cannot stretch past the reply limit, a descriptor limit
// that leaves no socket (or just one) without an exception or abort, and
// a write to a peer that has gone that fails without SIGPIPE; and the test
// peer's certificate chain, presented whole.
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "framing.h"
#include "kept_connection.h"
#include "process_status.h"
#include "tls_fixture.h"
#include "tls_test_peer.h"
#include "transport.h"

namespace {

using tlstest::TlsTest;
using vaultcheck::Outcome;
using Clock = std::chrono::steady_clock;

// What a peer that sends a byte every 100 ms takes for this reply is many
// times the reply limit.
constexpr auto kReplyLimit = std::chrono::milliseconds(1000);
constexpr std::size_t kReplyBytes = 100;

Outcome singleExchange(const vaultcheck::ExchangeInputs& in)
{
    return vaultcheck::RunTestExchange(in).outcome;
}

Outcome keptExchange(const vaultcheck::ExchangeInputs& in)
{
    vaultcheck::KeptConnection connection(in);
    if (const Outcome opened = connection.open(); opened != Outcome::Reply) {
        return opened;
    }
    vaultcheck::RequestFrame frame;
    if (vaultcheck::BuildRequestFrame(in.type, in.request, in.headerLength, in.trailerLength, frame) ||
        !connection.send(frame)) {
        return Outcome::Refused;
    }
    std::string errorCode;
    return connection.receive(errorCode);
}

struct TrickleCase {
    const char* name;
    Outcome (*exchange)(const vaultcheck::ExchangeInputs&);
};

class TlsTrickle : public TlsTest, public testing::WithParamInterface<TrickleCase> { };

TEST_P(TlsTrickle, TheReplyLimitBoundsTheWholeRead)
{
    testsupport::TlsTestPeer peer(file("server.pem"), file("server.key"),
                                  {.action = testsupport::TlsPeerScript::Action::Trickle,
                                   .reply = std::vector<unsigned char>(kReplyBytes, 'A'),
                                   .pace = std::chrono::milliseconds(100)});
    const vaultcheck::TlsSettings settings = trusting();
    vaultcheck::ExchangeInputs in;
    in.limits.reply = kReplyLimit;
    in.octets = {127, 0, 0, 1};
    in.port = peer.port();
    in.request = "01";
    in.tls = client(settings);

    const auto started = Clock::now();
    const Outcome outcome = GetParam().exchange(in);
    const auto took = Clock::now() - started;
    EXPECT_EQ(outcome, Outcome::ExchangeFailed);
    EXPECT_GE(took, kReplyLimit - std::chrono::milliseconds(50));
    EXPECT_LT(took, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Table, TlsTrickle,
                         testing::Values(TrickleCase{"SingleExchange", &singleExchange},
                                         TrickleCase{"KeptConnection", &keptExchange}),
                         [](const auto& p) { return std::string(p.param.name); });

// A RACAL reply with no header: its two length bytes, then the body.
std::vector<unsigned char> racalReply(const std::string& body)
{
    std::vector<unsigned char> reply(vaultcheck::framing::kPrefixBytes + body.size());
    vaultcheck::framing::WritePrefix(reply.data(), body.size());
    std::copy(body.begin(), body.end(), reply.begin() + vaultcheck::framing::kPrefixBytes);
    return reply;
}

vaultcheck::ExchangeInputs racalInputs(std::uint16_t port, std::shared_ptr<const vaultcheck::TlsClient> tls)
{
    vaultcheck::ExchangeInputs in;
    in.limits.reply = kReplyLimit;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Racal;
    in.request = "NC";
    in.tls = std::move(tls);
    return in;
}

// A reply cut into many records that all arrive in one segment, the
// length prefix alone in the first of them: what is read ahead of the
// first record is taken from the session, never waited for on a socket
// that has nothing more to give.
TEST_P(TlsTrickle, RecordsThatComeTogetherAreReadWithoutWaiting)
{
    for (const std::size_t recordBytes : {2, 7}) {
        testsupport::TlsTestPeer peer(file("server.pem"), file("server.key"),
                                      {.action = testsupport::TlsPeerScript::Action::RecordsAtOnce,
                                       .reply = racalReply("ND00" + std::string(40, '7')),
                                       .recordBytes = recordBytes});
        EXPECT_EQ(GetParam().exchange(racalInputs(peer.port(), client(trusting()))), Outcome::Reply)
            << recordBytes << "-byte records";
    }
}

// A record that does not authenticate, after part of the reply: the
// connection cannot be trusted, and the exchange says TLS failed rather
// than that the reply came short.
TEST_F(TlsTest, ARecordThatDoesNotAuthenticateWithinAReplyIsATlsFailure)
{
    testsupport::TlsTestPeer peer(file("server.pem"), file("server.key"),
                                  {.action = testsupport::TlsPeerScript::Action::ForgedRecordWithin,
                                   .reply = racalReply("ND00" + std::string(40, '7')),
                                   .recordBytes = 6});
    const auto result = vaultcheck::RunTestExchange(racalInputs(peer.port(), client(trusting())));
    EXPECT_EQ(result.outcome, Outcome::ConnectFailed);
    ASSERT_TRUE(result.tls.has_value());
    EXPECT_EQ(result.tls->failure, vaultcheck::TlsFailure::HandshakeRefused);
    EXPECT_NE(result.tls->detail.find("bad record mac"), std::string::npos) << result.tls->detail;
}

// The peer serves its certificate file whole, as the stand-in does: with
// the intermediate in it the client that trusts the root verifies through
// it; with the server's certificate alone it cannot.
TEST_F(TlsTest, ThePeerPresentsTheWholeChainInItsCertificateFile)
{
    for (const auto& [certificate, outcome] : {std::pair{std::string("chained"), Outcome::Reply},
                                               std::pair{std::string("chained-leaf"), Outcome::ConnectFailed}}) {
        testsupport::TlsTestPeer peer(file(certificate + ".pem"), file(certificate + ".key"),
                                      {.action = testsupport::TlsPeerScript::Action::RecordsAtOnce,
                                       .reply = racalReply("ND00" + std::string(40, '7')),
                                       .recordBytes = 64});
        const auto result = vaultcheck::RunTestExchange(racalInputs(peer.port(), client(trusting())));
        EXPECT_EQ(result.outcome, outcome)
            << certificate << ": " << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    }
}

struct DescriptorCase {
    const char* name;
    int room; // descriptors the exchange may open
    Outcome outcome;
};

class TlsDescriptors : public TlsTest, public testing::WithParamInterface<DescriptorCase> { };

// In a child process whose descriptor limit leaves room for exactly so
// many more: the exchange's outcome is its exit status.
TEST_P(TlsDescriptors, AreOneSocketAndNoMore)
{
    if (testsupport::underAddressSanitizer()) {
        // The sanitizers' runtime needs descriptors of its own to check and
        // report: at the limit it fails in the child, not the code.
        GTEST_SKIP() << "descriptor exhaustion is tested in the plain build";
    }
    const DescriptorCase& c = GetParam();
    const auto server = startServer();
    const vaultcheck::ExchangeInputs in = inputs(*server, 0, client(trusting()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(lowestFree + c.room);
        if (lowestFree < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            ::_exit(100);
        }
        ::_exit(static_cast<int>(vaultcheck::RunTestExchange(in).outcome));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.outcome));
}

INSTANTIATE_TEST_SUITE_P(Table, TlsDescriptors,
                         testing::Values(DescriptorCase{"NoneLeft", 0, Outcome::NoLocalSocket},
                                         DescriptorCase{"RoomForOne", 1, Outcome::Reply}),
                         [](const auto& p) { return std::string(p.param.name); });

// The process does not ignore SIGPIPE here, so a write that raised it
// would end the test program.
TEST_F(TlsTest, ASendToAPeerThatHasGoneFailsWithoutSigpipe)
{
    testsupport::TlsTestPeer peer(file("server.pem"), file("server.key"),
                                  {.action = testsupport::TlsPeerScript::Action::CloseAfterHandshake});
    const auto transport = vaultcheck::MakeTransport(client(trusting()));
    const auto limit = vaultcheck::DeadlineAfter(std::chrono::seconds(5));
    ASSERT_EQ(transport->open({{127, 0, 0, 1}, peer.port()}, limit).outcome, Outcome::Reply);
    unsigned char into[64];
    ASSERT_EQ(transport->receiveSome(into, sizeof into, limit).kind, vaultcheck::Received::Kind::Closed);
    // The first write draws the peer's reset, a later one meets a broken pipe.
    const unsigned char request[] = {0x01, 0x02};
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        failed = !transport->sendAll(request, sizeof request, limit);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(failed);
}

} // namespace
