// The TLS suites' fixture: certificates made once for the suite, TLS
// stand-in HSMs serving them, and clients and inputs for them.
#ifndef VAULTCHECK_TESTS_TLS_FIXTURE_H
#define VAULTCHECK_TESTS_TLS_FIXTURE_H

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "exchange.h"
#include "result_messages.h"
#include "scoped_language.h"
#include "stand_in_hsm.h"
#include "stand_in_inputs.h"
#include "test_pki.h"
#include "tls_client.h"
#include "tls_failure.h"

namespace tlstest {

// googletest runs SetUpTestSuite once for each fixture class, so a class derived from this one
// gets a folder of its own, held in turn by the same static pointer.
class TlsTest : public testing::Test {
    // The core's refusals are checked in the dialog's words.
    const vaultcheck::ScopedLanguage chinese_{vaultcheck::Language::Chinese};

protected:
    static void SetUpTestSuite() { pki_ = std::make_unique<testsupport::StandardPkiFolder>(); }
    static void TearDownTestSuite() { pki_.reset(); }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while pki_ is set.
    static std::string file(const std::string& name) { return pki_->path(name); }

    // Three TLS listeners serving the named certificate, logging to log if
    // one is given.
    static std::unique_ptr<hsmsim::Server> startServer(const std::string& certificate = "server",
                                                       const std::string& clientCa = {}, bool upTo12 = false,
                                                       hsmsim::LogSink* log = nullptr)
    {
        hsmsim::ServerConfig config = testsupport::threeListeners();
        // The sink is passed as a bare pointer and must outlive the server, so tests declare their
        // log before the server.
        config.log = log;
        // The certificate name selects a pair, so "untrusted" means untrusted.pem and
        // untrusted.key. An empty clientCa leaves clients unasked for a certificate.
        config.tls = hsmsim::TlsServerConfig{.certFile = file(certificate + ".pem"),
                                             .keyFile = file(certificate + ".key"),
                                             .clientCaFile = clientCa.empty() ? "" : file(clientCa + ".pem"),
                                             .upTo12 = upTo12};
        return std::make_unique<hsmsim::Server>(config);
    }

    static vaultcheck::TlsSettings trusting(const std::string& ca = "ca")
    {
        // Only the CA file is set. With no server name given, the certificate is checked against
        // the address.
        vaultcheck::TlsSettings settings;
        settings.caFile = file(ca + ".pem");
        return settings;
    }

    static std::shared_ptr<const vaultcheck::TlsClient> client(const vaultcheck::TlsSettings& settings)
    {
        auto made = vaultcheck::TlsClient::Create(settings);
        if (const auto* refusal = std::get_if<fieldrules::Refusal>(&made)) {
            // The refusal is recorded as a failure here because the null returned means plain TCP
            // to inputs, and the exchange that follows would otherwise fail without a visible
            // reason.
            ADD_FAILURE() << refusal->prompt;
            return nullptr;
        }
        return std::get<std::shared_ptr<const vaultcheck::TlsClient>>(made);
    }

    static vaultcheck::ExchangeInputs inputs(const hsmsim::Server& server, std::int32_t type,
                                             std::shared_ptr<const vaultcheck::TlsClient> tls)
    {
        vaultcheck::ExchangeInputs in = testsupport::inputsFor(server, type);
        in.tls = std::move(tls);
        return in;
    }

    // rfind with position 0 can match only at the start, so the message must open with the
    // connect-failed text. The cause may stand anywhere after it.
    static void expectRefused(const vaultcheck::ExchangeResult& result, vaultcheck::TlsFailure cause)
    {
        EXPECT_EQ(result.outcome, vaultcheck::Outcome::ConnectFailed);
        EXPECT_EQ(vaultcheck::InfoOf(result.outcome).exitStatus, 3);
        EXPECT_EQ(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese).rfind(vaultcheck::texts::kConnectFailed.zh, 0), 0u)
            << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
        EXPECT_NE(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese).find(std::string(vaultcheck::CauseOf(cause, vaultcheck::Language::Chinese))), std::string::npos)
            << vaultcheck::MessageOf(result, vaultcheck::Language::Chinese);
    }

    // Being inline, the static member can be defined in this header without a second definition at
    // link time.
    static inline std::unique_ptr<testsupport::StandardPkiFolder> pki_;
};

} // namespace tlstest

#endif
