// Over TLS a target named on the command line is checked as it was named:
// a name against the certificate's DNS names, an address against its IP
// addresses. Certificates made here, one carrying DNS:localhost and
// IP:127.0.0.1, one carrying neither.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "destination.h"
#include "exchange.h"
#include "result_messages.h"
#include "server.h"
#include "stand_in_hsm.h"
#include "test_pki.h"
#include "tls_client.h"
#include "tls_failure.h"

namespace {

using vaultcheck::Outcome;
using vaultcheck::TlsFailure;

// One row of the table: the certificate served, the host as the user would name it, and the
// expected end.
struct TargetCase {
    const char* name;
    const char* certificate;
    const char* host;
    // Reply when verified, else the TLS cause.
    Outcome outcome;
    // Compared only when the outcome is not Reply, so the value in the accepted rows has no
    // effect.
    TlsFailure cause;
};

// googletest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class NamedTargetsOverTls : public testing::TestWithParam<TargetCase> {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp overwrites the six X characters in place, so the path must be a writable string.
        std::string folder = (std::filesystem::temp_directory_path() / "vaultcheck-targets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        pki_ = std::make_unique<testsupport::TestPki>(folder);
        pki_->makeCa("ca");
        // Both certificates share the CA and the common name and differ in their DNS names and IP
        // addresses, so only those can decide between a reply and a mismatch.
        pki_->issue("named", "ca", {.commonName = "hsm", .dnsNames = {"localhost"}, .ipAddresses = {"127.0.0.1"}});
        pki_->issue("unnamed", "ca", {.commonName = "hsm", .dnsNames = {"hsm.test"}, .ipAddresses = {}});
    }
    static void TearDownTestSuite()
    {
        // pki_ is still null if the folder could not be made and setup stopped early. The folder
        // is removed before the reset because its path is read from pki_.
        if (pki_) {
            std::filesystem::remove_all(pki_->folder());
        }
        pki_.reset();
    }

    static inline std::unique_ptr<testsupport::TestPki> pki_;
};

TEST_P(NamedTargetsOverTls, AreCheckedAsTheyWereNamed)
{
    const TargetCase& c = GetParam();
    hsmsim::ServerConfig config = testsupport::threeListeners();
    config.tls = hsmsim::TlsServerConfig{.certFile = pki_->path(std::string(c.certificate) + ".pem"),
                                         .keyFile = pki_->path(std::string(c.certificate) + ".key")};
    const hsmsim::Server server(config);

    // No server name is set here, so what the certificate is checked against comes from the
    // destination resolved below.
    vaultcheck::TlsSettings settings;
    settings.caFile = pki_->path("ca.pem");
    auto made = vaultcheck::TlsClient::Create(settings);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const vaultcheck::TlsClient>>(made));

    vaultcheck::ExchangeInputs inputs;
    inputs.port = server.port(0);
    inputs.request = "0A0B0C";
    inputs.tls = std::get<std::shared_ptr<const vaultcheck::TlsClient>>(made);
    // Both hosts lead to the same listener on 127.0.0.1. The TLS check can therefore tell them
    // apart only if the destination keeps the host as it was given.
    inputs.destination = vaultcheck::ResolveDestination(c.host, server.port(0));
    const vaultcheck::ExchangeResult result = vaultcheck::RunTestExchange(inputs);

    EXPECT_EQ(result.outcome, c.outcome);
    if (c.outcome == Outcome::Reply) {
        // The reply is 41 30 30, which is A00 in ASCII, followed by the three request bytes 0A 0B
        // 0C.
        EXPECT_EQ(result.replyText, "4130300A0B0C");
        // The peer is given as the address connected to, even when the target was named localhost.
        EXPECT_EQ(result.peer, "127.0.0.1:" + std::to_string(server.port(0)));
        return;
    }
    ASSERT_TRUE(result.tls.has_value());
    EXPECT_EQ(result.tls->failure, c.cause);
    const std::string message = vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    EXPECT_EQ(message.rfind(vaultcheck::texts::kConnectFailed.zh, 0), 0u) << message;
    EXPECT_NE(message.find(std::string(vaultcheck::CauseOf(c.cause, vaultcheck::Language::Chinese))), std::string::npos)
        << message;
}

// Two hosts against two certificates: "named" lists both hosts and answers both, "unnamed" lists
// only hsm.test and refuses both.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedTargetsOverTls,
    testing::Values(TargetCase{"NameInTheDnsNames", "named", "localhost", Outcome::Reply, TlsFailure::NotTrusted},
                    TargetCase{"AddressInTheIpAddresses", "named", "127.0.0.1", Outcome::Reply,
                               TlsFailure::NotTrusted},
                    TargetCase{"NameNotInTheCertificate", "unnamed", "localhost", Outcome::ConnectFailed,
                               TlsFailure::NameMismatch},
                    TargetCase{"AddressNotInTheCertificate", "unnamed", "127.0.0.1", Outcome::ConnectFailed,
                               TlsFailure::NameMismatch}),
    [](const testing::TestParamInfo<TargetCase>& p) { return std::string(p.param.name); });

} // namespace
