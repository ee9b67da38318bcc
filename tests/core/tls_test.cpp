// TLS to the stand-in HSM with certificates made for the run: verified
// exchanges in each framing, each refusal named as the operator reads it,
// chains through an intermediate CA, verified or failing above the
// server's own certificate, mutual TLS in both versions, verified or not,
// the version floor, the handshake's time limit, keys under a passphrase,
// the server names taken, and load runs in both connection modes.
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "captured_log.h"
#include "exchange_trace.h"
#include "failure_cause.h"
#include "report/text/load_report_text.h"
#include "load_run.h"
#include "loopback_peer.h"
#include "net/socket.h"
#include "process_status.h"
#include "program_run.h"
#include "tls_fixture.h"

namespace {

using tlstest::TlsTest;
using vaultcheck::Outcome;
using vaultcheck::TlsFailure;
using vaultcheck::TlsSettings;

// The stand-in answers over TLS exactly as it does over plain TCP.
class TlsFramings : public TlsTest, public testing::WithParamInterface<std::int32_t> { };

// Two servers with the same listeners answer the same request, one over TLS and one over plain
// TCP, which is what a null client selects. The raw bytes are compared as well as the text, so the
// framing must survive encryption unchanged.
TEST_P(TlsFramings, AVerifiedExchangeGivesThePlainReply)
{
    const auto tlsServer = startServer();
    hsmsim::Server plainServer(testsupport::threeListeners());
    const auto overTls = vaultcheck::RunTestExchange(inputs(*tlsServer, GetParam(), client(trusting())));
    const auto plain = vaultcheck::RunTestExchange(inputs(plainServer, GetParam(), nullptr));
    ASSERT_EQ(overTls.outcome, Outcome::Reply) << vaultcheck::MessageOf(overTls, vaultcheck::Language::Chinese);
    EXPECT_EQ(overTls.replyText, plain.replyText);
    EXPECT_EQ(overTls.raw, plain.raw);
    // Two empty replies would also be equal, so this makes sure there was something to compare.
    EXPECT_FALSE(overTls.replyText.empty());
}

// A traced exchange names its session as OpenSSL made it, and the
// handshake's moment between the connection and the first byte; the
// plaintext bytes each way are those of the plain exchange.
TEST_P(TlsFramings, ATraceNamesTheSessionAndTheHandshake)
{
    const auto tlsServer = startServer();
    vaultcheck::ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(inputs(*tlsServer, GetParam(), client(trusting())), &trace);
    ASSERT_EQ(result.outcome, Outcome::Reply) << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    // The session is dereferenced below, so the test has to stop here if either optional is empty.
    ASSERT_TRUE(result.traced && result.traced->session);
    const vaultcheck::TlsSessionFacts& session = *result.traced->session;
    // Neither side limits the version here, so both settle on 1.3, whose cipher suite names begin
    // with TLS_ in OpenSSL.
    EXPECT_EQ(session.version, "TLSv1.3");
    EXPECT_EQ(session.cipher.rfind("TLS_", 0), 0u) << session.cipher;
    EXPECT_EQ(session.peerSubject, "CN=hsm.test");
    EXPECT_EQ(session.peerIssuer, "CN=ca");
    // The expiry date depends on when the certificate was made, so only its shape is checked: 20
    // characters ending in Z.
    EXPECT_EQ(session.peerNotAfter.size(), std::string("2030-01-01T00:00:00Z").size()) << session.peerNotAfter;
    EXPECT_EQ(session.peerNotAfter.back(), 'Z') << session.peerNotAfter;
    const auto& timings = result.traced->timings;
    ASSERT_TRUE(timings.connect && timings.tlsHandshake && timings.firstByte);
    // Equal times are allowed, since on loopback two moments can fall on the same clock tick.
    EXPECT_LE(*timings.connect, *timings.tlsHandshake);
    EXPECT_LE(*timings.tlsHandshake, *timings.firstByte);
    // A reply may arrive in several reads, so the received pieces are joined before they are
    // compared with the whole.
    std::string received;
    for (const auto& event : trace.events()) {
        if (event.kind == vaultcheck::TraceEvent::Kind::Received) {
            received += event.text;
        }
    }
    EXPECT_EQ(received, result.raw);
}

// The TCP connection succeeds and the certificate is then rejected. The trace must therefore keep
// the connect time while leaving both the handshake time and the session empty.
TEST_F(TlsTest, ATraceOfARefusedHandshakeHasNoSession)
{
    const auto server = startServer("untrusted");
    vaultcheck::ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 0, client(trusting())), &trace);
    expectRefused(result, TlsFailure::NotTrusted);
    ASSERT_TRUE(result.traced.has_value());
    EXPECT_FALSE(result.traced->session.has_value());
    EXPECT_TRUE(result.traced->timings.connect.has_value());
    EXPECT_FALSE(result.traced->timings.tlsHandshake.has_value());
}

// The numbers select the framing and, cast to CommandType, also give the test its name suffix.
INSTANTIATE_TEST_SUITE_P(Each, TlsFramings, testing::Values(0, 1, 2), [](const auto& p) {
    return std::string(vaultcheck::NameOf(static_cast<vaultcheck::CommandType>(p.param)));
});

// Each row departs from a good setup in one respect, either the certificate served or the name
// asked for, so the expected cause has a single source.
struct RefusalCase {
    const char* name;
    const char* serverCertificate;
    const char* serverName; // empty: the address
    TlsFailure cause;
};

class TlsRefusals : public TlsTest, public testing::WithParamInterface<RefusalCase> { };

TEST_P(TlsRefusals, AreConnectFailuresThatNameTheCause)
{
    const RefusalCase& c = GetParam();
    const auto server = startServer(c.serverCertificate);
    TlsSettings settings = trusting();
    settings.serverName = c.serverName;
    expectRefused(vaultcheck::RunTestExchange(inputs(*server, 1, client(settings))), c.cause);
}

// What the HSM presented goes with a failed verification, as the operator
// needs it to see why: the chain, the certificate that failed (each of
// these servers sends its own certificate alone, so depth 0) and the
// verify error; a trace has the same.
TEST_P(TlsRefusals, CarryThePresentedChainAndTheFailingDepth)
{
    const RefusalCase& c = GetParam();
    const auto server = startServer(c.serverCertificate);
    TlsSettings settings = trusting();
    settings.serverName = c.serverName;
    vaultcheck::ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 1, client(settings)), &trace);
    ASSERT_TRUE(result.tls);
    EXPECT_EQ(result.tls->verifyDepth, 0);
    ASSERT_EQ(result.tls->chain.size(), 1u);
    const vaultcheck::PresentedCertificate& presented = result.tls->chain[0];
    EXPECT_EQ(presented.subject, "CN=hsm.test");
    EXPECT_EQ(presented.issuer, std::string(c.serverCertificate) == "untrusted" ? "CN=other-ca" : "CN=ca");
    EXPECT_EQ(presented.names, (std::vector<std::string>{"DNS:hsm.test", "IP:127.0.0.1"}));
    EXPECT_LT(presented.notBefore, presented.notAfter) << presented.notBefore;
    ASSERT_TRUE(trace.refusal());
    EXPECT_EQ(trace.refusal()->chain.size(), 1u);
    EXPECT_EQ(trace.refusal()->detail, result.tls->detail);
}

INSTANTIATE_TEST_SUITE_P(Table, TlsRefusals,
                         testing::Values(RefusalCase{"UntrustedCa", "untrusted", "", TlsFailure::NotTrusted},
                                         RefusalCase{"OtherHostName", "server", "other.test", TlsFailure::NameMismatch},
                                         RefusalCase{"AddressNotInCertificate", "server", "127.0.0.2",
                                                     TlsFailure::NameMismatch},
                                         RefusalCase{"Expired", "expired", "", TlsFailure::Expired},
                                         RefusalCase{"NotYetValid", "not-yet-valid", "", TlsFailure::NotYetValid}),
                         [](const auto& p) { return std::string(p.param.name); });

// A server with an intermediate CA presents its own certificate and the
// intermediate: the client that trusts the root verifies through it.
TEST_F(TlsTest, AChainIsVerifiedThroughTheIntermediateTheServerPresents)
{
    const auto server = startServer("chained");
    TlsSettings settings = trusting();
    settings.serverName = "hsm.test";
    vaultcheck::ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 1, client(settings)), &trace);
    ASSERT_EQ(result.outcome, Outcome::Reply) << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    ASSERT_TRUE(result.traced && result.traced->session);
    EXPECT_EQ(result.traced->session->peerSubject, "CN=hsm.test");
    EXPECT_EQ(result.traced->session->peerIssuer, "CN=intermediate");
}

struct ChainCase {
    const char* name;
    const char* serverCertificate;
    TlsFailure cause;
    const char* detail;
    int verifyDepth;
    // Subject and issuer of each certificate presented, the server's first.
    std::vector<std::pair<std::string, std::string>> chain;
};

class TlsChainRefusals : public TlsTest, public testing::WithParamInterface<ChainCase> { };

// A chain that fails above the server's own certificate: the whole chain
// as it was presented, in its order, and the depth of the certificate the
// verify error is about; a trace has the same.
TEST_P(TlsChainRefusals, CarryTheWholeChainAndTheDepthThatFailed)
{
    const ChainCase& c = GetParam();
    const auto server = startServer(c.serverCertificate);
    vaultcheck::ExchangeTrace trace;
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 1, client(trusting())), &trace);
    expectRefused(result, c.cause);
    ASSERT_TRUE(result.tls);
    EXPECT_EQ(result.tls->detail, c.detail);
    EXPECT_EQ(result.tls->verifyDepth, c.verifyDepth);
    std::vector<std::pair<std::string, std::string>> chain;
    for (const vaultcheck::PresentedCertificate& presented : result.tls->chain) {
        chain.emplace_back(presented.subject, presented.issuer);
        EXPECT_LT(presented.notBefore, presented.notAfter) << presented.subject;
    }
    EXPECT_EQ(chain, c.chain);
    ASSERT_FALSE(result.tls->chain.empty());
    EXPECT_EQ(result.tls->chain[0].names, (std::vector<std::string>{"DNS:hsm.test", "IP:127.0.0.1"}));
    for (std::size_t depth = 1; depth < result.tls->chain.size(); ++depth) {
        EXPECT_TRUE(result.tls->chain[depth].names.empty()) << depth;
    }
    // An intermediate's validity is its own: this one ended before the
    // server's certificate began.
    if (c.cause == TlsFailure::Expired) {
        ASSERT_EQ(result.tls->chain.size(), 2u);
        EXPECT_LT(result.tls->chain[1].notAfter, result.tls->chain[0].notBefore);
    }
    ASSERT_TRUE(trace.refusal());
    EXPECT_EQ(trace.refusal()->verifyDepth, c.verifyDepth);
    EXPECT_EQ(trace.refusal()->chain.size(), c.chain.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TlsChainRefusals,
    testing::Values(ChainCase{"IntermediateOfAnUntrustedRoot",
                              "chained-untrusted",
                              TlsFailure::NotTrusted,
                              "unable to get local issuer certificate",
                              1,
                              {{"CN=hsm.test", "CN=other-intermediate"}, {"CN=other-intermediate", "CN=other-ca"}}},
                    ChainCase{"ExpiredIntermediate",
                              "chained-expired",
                              TlsFailure::Expired,
                              "certificate has expired",
                              1,
                              {{"CN=hsm.test", "CN=expired-intermediate"}, {"CN=expired-intermediate", "CN=ca"}}},
                    // Without the intermediate the trusted root cannot be reached
                    // from the server's own certificate.
                    ChainCase{"IntermediateNotPresented",
                              "chained-leaf",
                              TlsFailure::NotTrusted,
                              "unable to get local issuer certificate",
                              0,
                              {{"CN=hsm.test", "CN=intermediate"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// The stand-in's line after each handshake names the server name the
// client sent, if any.
TEST_F(TlsTest, AHostNameInTheCertificateIsCheckedAndSentAsSni)
{
    testsupport::CapturedLog log;
    const auto server = startServer("server", {}, false, log.sink());
    TlsSettings settings = trusting();
    settings.serverName = "hsm.test";
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 0, client(settings)));
    EXPECT_EQ(result.outcome, Outcome::Reply) << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    // The server is stopped before its log is read, because the client having its reply does not
    // show that the server has written its line.
    server->stop();
    const std::string text = log.text();
    EXPECT_NE(text.find(", server name hsm.test"), std::string::npos) << text;
}

// Server name indication carries host names and not literal addresses, so a client that was given
// only an address must leave it out.
TEST_F(TlsTest, AnAddressIsNotSentAsSni)
{
    testsupport::CapturedLog log;
    const auto server = startServer("server", {}, false, log.sink());
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 0, client(trusting())));
    EXPECT_EQ(result.outcome, Outcome::Reply) << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    server->stop();
    const std::string text = log.text();
    // Finding the handshake line first proves that something was logged. Without it, an empty log
    // would satisfy the check below.
    EXPECT_NE(text.find("TLS TLSv1.3"), std::string::npos) << text;
    EXPECT_EQ(text.find("server name"), std::string::npos) << text;
}

// This is the certificate that the UntrustedCa row sees refused. No CA file is given either, so
// the reply depends on verify being off.
TEST_F(TlsTest, WithoutVerificationAnUntrustedServerIsAnswered)
{
    const auto server = startServer("untrusted");
    TlsSettings settings;
    settings.verify = false;
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 1, client(settings)));
    EXPECT_EQ(result.outcome, Outcome::Reply) << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
}

// Rows with five values leave verify at true. An empty cause in the rows that expect a reply is
// never compared.
struct MutualCase {
    const char* name;
    bool upTo12;
    const char* clientCertificate; // empty: none
    Outcome outcome;
    TlsFailure cause;   // when refused
    bool verify = true; // false: the server's certificate goes unchecked
};

class MutualTls : public TlsTest, public testing::WithParamInterface<MutualCase> { };

// TLS 1.3 refuses a missing certificate only with an alert after the
// client's handshake is done; 1.2 within the handshake. Both read the same.
TEST_P(MutualTls, RequiresACertificateFromTheClientsCa)
{
    const MutualCase& c = GetParam();
    const auto server = startServer("server", "ca", c.upTo12);
    TlsSettings settings = trusting();
    settings.verify = c.verify;
    if (*c.clientCertificate != '\0') {
        settings.certFile = file(std::string(c.clientCertificate) + ".pem");
        settings.keyFile = file(std::string(c.clientCertificate) + ".key");
    }
    const auto result = vaultcheck::RunTestExchange(inputs(*server, 1, client(settings)));
    if (c.outcome == Outcome::Reply) {
        EXPECT_EQ(result.outcome, Outcome::Reply) << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    } else {
        expectRefused(result, c.cause);
    }
    // A refused certificate is named with the alert the HSM sent, in its words.
    if (c.cause == TlsFailure::ClientCertificateRefused && result.tls) {
        EXPECT_EQ(result.tls->detail, "unknown ca");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MutualTls,
                         testing::Values(MutualCase{"Tls13WithoutCertificate", false, "", Outcome::ConnectFailed,
                                                    TlsFailure::NoClientCertificate},
                                         MutualCase{"Tls12WithoutCertificate", true, "", Outcome::ConnectFailed,
                                                    TlsFailure::NoClientCertificate},
                                         MutualCase{"Tls13WithCertificate", false, "client", Outcome::Reply, {}},
                                         MutualCase{"Tls12WithCertificate", true, "client", Outcome::Reply, {}},
                                         MutualCase{"Tls13CertificateOfAnotherCa", false, "untrusted",
                                                    Outcome::ConnectFailed, TlsFailure::ClientCertificateRefused},
                                         MutualCase{"Tls12CertificateOfAnotherCa", true, "untrusted",
                                                    Outcome::ConnectFailed, TlsFailure::ClientCertificateRefused},
                                         // What OpenSSL found in the unchecked server certificate is
                                         // not why the server refused.
                                         MutualCase{"Tls13UncheckedWithoutCertificate", false, "",
                                                    Outcome::ConnectFailed, TlsFailure::NoClientCertificate, false},
                                         MutualCase{"Tls12UncheckedWithoutCertificate", true, "",
                                                    Outcome::ConnectFailed, TlsFailure::NoClientCertificate, false},
                                         MutualCase{"Tls13UncheckedCertificateOfAnotherCa", false, "untrusted",
                                                    Outcome::ConnectFailed, TlsFailure::ClientCertificateRefused,
                                                    false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The server stops at 1.2, so a floor of 1.3 leaves no common version. The second exchange changes
// nothing but the floor and succeeds, which shows that the floor alone caused the refusal.
TEST_F(TlsTest, AVersionFloorAboveTheServersCeilingIsRefused)
{
    const auto server = startServer("server", {}, true);
    TlsSettings settings = trusting();
    settings.minVersion = vaultcheck::TlsVersion::V1_3;
    expectRefused(vaultcheck::RunTestExchange(inputs(*server, 0, client(settings))), TlsFailure::HandshakeRefused);
    settings.minVersion = vaultcheck::TlsVersion::V1_2;
    EXPECT_EQ(vaultcheck::RunTestExchange(inputs(*server, 0, client(settings))).outcome, Outcome::Reply);
}

// A peer that accepts and never answers the handshake costs the connect
// limit, not the reply limit or for ever.
TEST_F(TlsTest, AHandshakeThatNeverEndsFailsAtTheConnectLimit)
{
    // It takes the client's hello, then says nothing.
    testsupport::LoopbackPeer silent({.action = testsupport::PeerScript::Action::Hang});
    const TlsSettings settings = trusting();
    vaultcheck::ExchangeInputs in;
    // The connect limit is 300 ms and the reply limit 60 seconds, far enough apart for the elapsed
    // time to show which of them ended the wait.
    in.limits = {std::chrono::milliseconds(300), std::chrono::milliseconds(60000)};
    in.octets = {127, 0, 0, 1};
    in.port = silent.port();
    in.request = "01";
    in.tls = client(settings);
    // The client is built before the clock starts, so reading the certificates is not counted. A
    // steady clock is not moved by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    const auto result = vaultcheck::RunTestExchange(in);
    const auto took = std::chrono::steady_clock::now() - started;
    expectRefused(result, TlsFailure::HandshakeRefused);
    // HandshakeRefused covers other refusals too, so this text is what identifies the time limit.
    // It is expected in English even inside the Chinese message.
    EXPECT_NE(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese).find("within the connect limit"), std::string::npos)
        << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    // The lower bound leaves 10 ms for timer rounding. The upper one tolerates a slow machine yet
    // stays far below the 60 second reply limit, so waiting on the wrong limit fails the test.
    EXPECT_GE(took, std::chrono::milliseconds(290));
    EXPECT_LT(took, std::chrono::seconds(5));
}

// Three settings fail at creation: a CA file that does not exist, a certificate without a key, and
// a key belonging to another certificate. No server is started, so nothing here can depend on a
// connection.
TEST_F(TlsTest, SettingsThatCannotBeUsedAreRefusedBeforeAnyConnection)
{
    TlsSettings missingCa;
    missingCa.caFile = file("no-such-ca.pem");
    TlsSettings certificateWithoutKey = trusting();
    certificateWithoutKey.certFile = file("client.pem");
    TlsSettings keyOfAnotherCertificate = trusting();
    keyOfAnotherCertificate.certFile = file("client.pem");
    keyOfAnotherCertificate.keyFile = file("server.key");
    // A braced list needs elements of one type, so the expected texts are all made std::string.
    for (const auto& [settings, expected] :
         {std::pair{missingCa, std::string("no-such-ca.pem")},
          std::pair{certificateWithoutKey, std::string(vaultcheck::texts::kTlsCertWithoutKey.zh)},
          std::pair{keyOfAnotherCertificate, std::string("server.key")}}) {
        const auto made = vaultcheck::TlsClient::Create(settings);
        const auto* refusal = std::get_if<fieldrules::Refusal>(&made);
        // get_if gives null when a client was made after all, and the test must stop before the
        // prompt is read through it.
        ASSERT_NE(refusal, nullptr) << expected;
        EXPECT_NE(refusal->prompt.find(expected), std::string::npos) << refusal->prompt;
    }
}

// An empty refusal means the key must load. Otherwise it is a piece of text that the prompt must
// contain.
struct LockedKeyCase {
    const char* name;
    const char* passFile; // empty: none
    const char* refusal;  // empty: accepted
};

class LockedKeys : public TlsTest, public testing::WithParamInterface<LockedKeyCase> { };

// A key under a passphrase is read with the passphrase file's first line,
// and without one refused as such, never asked for at a terminal.
TEST_P(LockedKeys, AreReadWithThePassphraseFileOnly)
{
    const LockedKeyCase& c = GetParam();
    TlsSettings settings = trusting();
    settings.certFile = file("client.pem");
    settings.keyFile = file("client-locked.key");
    // The empty case is kept away from file(), which would turn it into a path instead of leaving
    // the setting unset.
    settings.keyPassFile = *c.passFile == '\0' ? "" : file(c.passFile);
    const auto made = vaultcheck::TlsClient::Create(settings);
    const auto* refusal = std::get_if<fieldrules::Refusal>(&made);
    if (*c.refusal == '\0') {
        // googletest evaluates the streamed part only if the check fails, and refusal is then not
        // null. On success the null pointer is not followed.
        EXPECT_EQ(refusal, nullptr) << refusal->prompt;
        return;
    }
    ASSERT_NE(refusal, nullptr);
    EXPECT_NE(refusal->prompt.find(c.refusal), std::string::npos) << refusal->prompt;
}

// The prompt must point at what the user has to correct: a wrong passphrase names the key file, a
// passphrase file that does not exist names that file, and no passphrase at all says the key is
// protected by one.
INSTANTIATE_TEST_SUITE_P(Table, LockedKeys,
                         testing::Values(LockedKeyCase{"WithItsPassphrase", "locked.pass", ""},
                                         LockedKeyCase{"WithoutAPassphrase", "", "有口令保护"},
                                         LockedKeyCase{"WithAnotherPassphrase", "wrong.pass", "client-locked.key"},
                                         LockedKeyCase{"WithAMissingPassphraseFile", "no-such.pass", "no-such.pass"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ServerNameCase {
    const char* name;
    // A std::string rather than a character pointer, because one row holds a NUL byte that would
    // otherwise end the name early.
    std::string serverName;
    bool accepted;
};

class ServerNames : public TlsTest, public testing::WithParamInterface<ServerNameCase> { };

// The dialog's settings and the command line's both come here.
TEST_P(ServerNames, AreHostNamesOrRefusedBeforeAnyConnection)
{
    const ServerNameCase& c = GetParam();
    TlsSettings settings = trusting();
    settings.serverName = c.serverName;
    const auto made = vaultcheck::TlsClient::Create(settings);
    const auto* refusal = std::get_if<fieldrules::Refusal>(&made);
    if (c.accepted) {
        EXPECT_EQ(refusal, nullptr) << refusal->prompt;
    } else {
        ASSERT_NE(refusal, nullptr);
        EXPECT_NE(refusal->prompt.find("不是主机名"), std::string::npos) << refusal->prompt;
    }
}

// The length rows sit on both sides of each limit. Labels of 63 pass and 64 fail. Three labels of
// 63 and one of 61 with three dots make 253, which passes, and one character more makes 254, which
// fails. The NUL row gives its length, 9, so that the characters after the NUL are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerNames,
    testing::Values(
        ServerNameCase{"HostName", "hsm.test", true}, ServerNameCase{"OneLabel", "hsm", true},
        ServerNameCase{"Address", "127.0.0.2", true}, ServerNameCase{"HyphenInside", "hsm-1.pay-ments.test", true},
        ServerNameCase{"LabelOf63", std::string(63, 'a') + ".test", true},
        ServerNameCase{"NameOf253",
                       std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
                           std::string(61, 'd'),
                       true},
        ServerNameCase{"Wildcard", "*.test", false}, ServerNameCase{"WildcardInside", "hsm*.test", false},
        ServerNameCase{"LabelOf64", std::string(64, 'a') + ".test", false},
        ServerNameCase{"NameOf254",
                       std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
                           std::string(62, 'd'),
                       false},
        ServerNameCase{"EmptyLabel", "hsm..test", false}, ServerNameCase{"LeadingDot", ".hsm.test", false},
        ServerNameCase{"TrailingDot", "hsm.test.", false}, ServerNameCase{"LeadingHyphen", "-hsm.test", false},
        ServerNameCase{"TrailingHyphen", "hsm-.test", false}, ServerNameCase{"Underscore", "hsm_1.test", false},
        ServerNameCase{"Blank", "hsm test", false}, ServerNameCase{"LineBreak", "hsm.test\nx", false},
        ServerNameCase{"NulInside", std::string("hsm\0.test", 9), false},
        ServerNameCase{"NotAscii", "h\xc3\xa9.test", false}, ServerNameCase{"Colon", "::1", false}),
    [](const auto& p) { return std::string(p.param.name); });

class TlsLoad : public TlsTest, public testing::WithParamInterface<vaultcheck::Connection> { };

TEST_P(TlsLoad, EveryExchangeIsAnswered)
{
    const auto server = startServer();
    vaultcheck::LoadOptions options;
    // The 400 exchanges are the total shared by the four workers, not a count for each of them.
    options.repeat = 400;
    options.concurrency = 4;
    options.connection = GetParam();
    auto ran = vaultcheck::RunLoad(inputs(*server, 2, client(trusting())), options);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    EXPECT_TRUE(report.tls);
    EXPECT_EQ(report.exchanges, 400u);
    EXPECT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    if (GetParam() == vaultcheck::Connection::Keep) {
        // At most one handshake per worker, then request after request; a
        // worker that starts after the others have made every exchange
        // opens none.
        EXPECT_GE(report.connectionsOpened, 1u);
        EXPECT_LE(report.connectionsOpened, 4u);
    } else {
        // Without reuse every exchange opens its own connection, so the two counts must be equal.
        EXPECT_EQ(report.connectionsOpened, 400u);
    }
    // Holds in both modes: a connection is opened with one handshake, and reusing it adds none.
    EXPECT_EQ(report.handshakes, report.connectionsOpened);
    EXPECT_EQ(report.connectFailures, 0u);
    // The report's text is read here in English.
    const vaultcheck::ScopedLanguage english(vaultcheck::Language::English);
    // The fixture sets Chinese for the whole test, so the English scope above must still be alive
    // when the report is formatted.
    EXPECT_NE(vaultcheck::FormatLoadReport(report).find("over TLS"), std::string::npos);
}

// googletest joins tests and values when it starts up, so the tests defined below this point also
// run in both modes.
INSTANTIATE_TEST_SUITE_P(Both, TlsLoad, testing::Values(vaultcheck::Connection::New, vaultcheck::Connection::Keep),
                         [](const auto& p) {
                             return std::string(p.param == vaultcheck::Connection::New ? "New" : "Keep");
                         });

// A server that requires a client certificate, asked without one: every
// connect fails (under TLS 1.3 at the first read), and no handshake or
// connection counts as made.
TEST_P(TlsLoad, ARefusedConnectionIsAConnectFailureNotAHandshake)
{
    const auto server = startServer("server", "ca");
    vaultcheck::LoadOptions options;
    options.repeat = 6;
    options.concurrency = 2;
    options.connection = GetParam();
    auto ran = vaultcheck::RunLoad(inputs(*server, 2, client(trusting())), options);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    // All six exchanges are still attempted and reported, so a refusal does not end the run early.
    EXPECT_EQ(report.count(Outcome::ConnectFailed), 6u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.connectFailures, 6u);
    EXPECT_EQ(report.connectionsOpened, 0u);
    EXPECT_EQ(report.handshakes, 0u);
}

// vaultcheck-cli as a process with room for a few descriptors only: each
// worker that cannot have a socket counts apart, and the run ends with its
// report rather than an abort.
TEST_P(TlsLoad, OutOfDescriptorsIsCountedAndReported)
{
    if (testsupport::underAddressSanitizer()) {
        GTEST_SKIP() << "out of descriptors, the sanitizers' own runtime reports a false error";
    }
    const auto server = startServer();
    const testsupport::ProgramRun run = testsupport::runProgram(
        VAULTCHECK_CLI,
        "--tls --ca-file '" + file("ca.pem") + "' --type racal --connection " +
            (GetParam() == vaultcheck::Connection::New ? "new" : "keep") +
            " --concurrency 16 --repeat 200 --format json --port " + std::to_string(server->portOf(vaultcheck::CommandType::Racal)) + " 127.0.0.1 NC",
        "ulimit -n 12; exec ");
    ASSERT_EQ(run.status, 4) << run.out;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_GT(report["outcomes"]["no_local_socket"].get<int>(), 0) << run.out;
    EXPECT_EQ(report["outcomes"]["connect_failed"], 0) << run.out;
}

// In keep mode the refusal comes up at the first read, where it could be taken for a lost reply.
// All five exchanges must be counted as failed connects, the ones after the first refusal
// included.
TEST_F(TlsTest, AKeptConnectionRefusedAtTheFirstReadCountsAsAConnectFailure)
{
    const auto server = startServer("server", "ca");
    vaultcheck::LoadOptions options;
    options.repeat = 5;
    options.connection = vaultcheck::Connection::Keep;
    auto ran = vaultcheck::RunLoad(inputs(*server, 1, client(trusting())), options);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    EXPECT_EQ(report.count(Outcome::ConnectFailed), 5u) << vaultcheck::FormatLoadReport(report);
}

// A kept connection whose handshake never ends fails at the connect limit
// for the cause a single exchange gives, without waiting in its loop.
TEST_F(TlsTest, AKeptHandshakeThatNeverEndsFailsAtTheConnectLimitForTheSingleExchangesCause)
{
    testsupport::LoopbackPeer silent({.action = testsupport::PeerScript::Action::Hang});
    vaultcheck::ExchangeInputs in;
    in.limits = {std::chrono::milliseconds(300), std::chrono::milliseconds(60000)};
    in.octets = {127, 0, 0, 1};
    in.port = silent.port();
    in.request = "01";
    in.tls = client(trusting());
    const std::string single(vaultcheck::CauseNameOf(vaultcheck::RunTestExchange(in)));
    vaultcheck::LoadOptions options;
    options.repeat = 2;
    options.connection = vaultcheck::Connection::Keep;
    auto ran = vaultcheck::RunLoad(in, options);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    EXPECT_EQ(report.count(Outcome::ConnectFailed), 2u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.causesOf(Outcome::ConnectFailed), (std::map<std::string, std::uint64_t>{{single, 2}}));
    EXPECT_EQ(report.connectFailures, 2u);
    EXPECT_EQ(report.handshakes, 0u);
}

// Passes each connection it accepts on to a server, byte for byte, but
// holds the first one open and silent: a handshake that never ends, beside
// others that do.
class FirstHeldProxy {
public:
    explicit FirstHeldProxy(std::uint16_t to) : to_(to)
    {
        listener_ = testsupport::listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~FirstHeldProxy()
    {
        stopping_ = true;
        thread_.join();
        for (const testsupport::PollEntry& entry : entries_) {
            testsupport::CloseSocket(entry.fd);
        }
        if (held_ != testsupport::kNoSocket) {
            testsupport::CloseSocket(held_);
        }
    }
    FirstHeldProxy(const FirstHeldProxy&) = delete;
    FirstHeldProxy& operator=(const FirstHeldProxy&) = delete;

    std::uint16_t port() const { return port_; }

private:
    void serve()
    {
        // The listener first, then each connection beside its far end.
        entries_.push_back({listener_, POLLIN, 0});
        peers_.push_back(testsupport::kNoSocket);
        while (!stopping_) {
            if (testsupport::PollSockets(entries_.data(), static_cast<unsigned>(entries_.size()), 10) <= 0) {
                continue;
            }
            if ((entries_[0].revents & POLLIN) != 0) {
                accept();
            }
            for (std::size_t i = 1; i < entries_.size(); ++i) {
                if ((entries_[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || entries_[i].fd == testsupport::kNoSocket) {
                    continue;
                }
                char bytes[4096];
                const auto got = ::recv(entries_[i].fd, bytes, sizeof bytes, 0);
                if (got <= 0 || ::send(peers_[i], bytes, static_cast<std::size_t>(got), testsupport::kNoSigpipe) != got) {
                    ::shutdown(peers_[i], SHUT_RDWR);
                    entries_[i].events = 0;
                }
            }
        }
    }

    void accept()
    {
        const testsupport::Socket client = testsupport::AcceptFrom(listener_);
        if (client == testsupport::kNoSocket) {
            return;
        }
        if (held_ == testsupport::kNoSocket) {
            held_ = client;
            return;
        }
        const testsupport::Socket server = testsupport::OpenStreamSocket();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(to_);
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            testsupport::CloseSocket(client);
            testsupport::CloseSocket(server);
            return;
        }
        entries_.push_back({client, POLLIN, 0});
        peers_.push_back(server);
        entries_.push_back({server, POLLIN, 0});
        peers_.push_back(client);
    }

    std::uint16_t to_;
    std::uint16_t port_ = 0;
    testsupport::Socket listener_ = testsupport::kNoSocket;
    testsupport::Socket held_ = testsupport::kNoSocket;
    std::vector<testsupport::PollEntry> entries_;
    std::vector<testsupport::Socket> peers_; // each entry's far end
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Kept connections on one loop: one whose handshake hangs holds up none of
// the others, which exchange while it waits out its connect limit, and
// which alone count as opened.
TEST_F(TlsTest, AHandshakeThatHangsHoldsUpNoOtherConnectionOfItsLoop)
{
    if (!cryptolink::net::PollerReportsConnects()) {
        GTEST_SKIP() << "where the poller does not report connects, a loop opens each connection while it waits";
    }
    const auto server = startServer();
    const FirstHeldProxy proxy(server->port(2));
    vaultcheck::ExchangeInputs in = inputs(*server, 2, client(trusting()));
    in.port = proxy.port();
    in.limits = {std::chrono::milliseconds(10000), std::chrono::milliseconds(300)};
    vaultcheck::LoadOptions options;
    options.duration = std::chrono::milliseconds(500);
    options.concurrency = 2;
    options.threads = 1;
    options.connection = vaultcheck::Connection::Keep;
    auto ran = vaultcheck::RunLoad(in, options);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    EXPECT_GT(report.count(Outcome::Reply), 0u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.connectionsOpened, 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.handshakes, 1u);
}

} // namespace
