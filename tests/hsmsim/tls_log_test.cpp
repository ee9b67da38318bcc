// What a TLS client says of itself in the handshake reaches hsmsim's log
// only escaped: a server name (SNI) is the peer's text, as its request
// bytes are, and must not act on the terminal that shows the log.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "captured_log.h"
#include "raw_client.h"
#include "server.h"
#include "test_pki.h"

namespace {

using vaultcheck::CommandType;

// One exchange over TLS with the server name given as it is: OpenSSL's
// client sends any bytes, where vaultcheck's refuses what is no host name.
bool exchangeNaming(std::uint16_t port, const std::string& serverName)
{
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    testsupport::RawClient socket(port);
    SSL_set_fd(ssl.get(), socket.fd());
    SSL_set_tlsext_host_name(ssl.get(), serverName.c_str());
    if (SSL_connect(ssl.get()) != 1) {
        return false;
    }
    const unsigned char request[] = {0x01, 0x02};
    unsigned char reply[5] = {};
    const bool answered = SSL_write(ssl.get(), request, sizeof request) == sizeof request &&
        SSL_read(ssl.get(), reply, sizeof reply) == sizeof reply;
    SSL_shutdown(ssl.get());
    return answered;
}

TEST(HsmsimTlsLog, AHostileServerNameIsLoggedEscaped)
{
    const testsupport::StandardPkiFolder pki;
    testsupport::CapturedLog log;
    hsmsim::ServerConfig config;
    config.listeners = {{{CommandType::Trx48, 0, 0}, "127.0.0.1", 0}};
    config.tls = hsmsim::TlsServerConfig{.certFile = pki.path("server.pem"), .keyFile = pki.path("server.key")};
    config.log = log.sink();
    hsmsim::Server server(config);
    // A terminal title, a forged notice on a line of its own, a cleared screen.
    ASSERT_TRUE(exchangeNaming(server.port(0), "x\x1b]0;OWNED\a\nhsmsim: RACAL on 127.0.0.1:1 (forged)\x1b[2J"));
    server.stop();
    const std::string text = log.text();
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\a'), std::string::npos) << text;
    EXPECT_EQ(text.find("\nhsmsim: RACAL on 127.0.0.1:1"), std::string::npos) << text;
    EXPECT_NE(text.find(", server name x\\x1b]0;OWNED\\x07\\x0ahsmsim: RACAL on 127.0.0.1:1 (forged)\\x1b[2J\n"),
              std::string::npos)
        << text;
}

} // namespace
