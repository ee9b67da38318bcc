#include "tls_context.h"

#include <stdexcept>
#include <system_error>
#include <utility>

#include "field_rules.h"
#include "hsmsim_texts.h"
#include "language.h"
#include "passphrase_file.h"

namespace hsmsim {

#ifdef HSMSIM_TLS
std::unique_ptr<TlsContext> TlsContextOf(const std::optional<TlsServerConfig>& tls)
{
    if (!tls) {
        return nullptr;
    }
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    // Clients here never resume; tickets would be a second write after the
    // handshake that holds the first reply back until it is acknowledged.
    SSL_CTX_set_num_tickets(native, 0);
    if (tls->upTo12) {
        SSL_CTX_set_max_proto_version(native, TLS1_2_VERSION);
    }
    std::optional<std::string> passphrase;
    if (!tls->keyPassFile.empty()) {
        vaultcheck::PassphraseFile read = vaultcheck::ReadPassphraseFile(tls->keyPassFile);
        if (!read.passphrase) {
            throw std::runtime_error(
                vaultcheck::FillPlaceholders(vaultcheck::Say(texts::kPassphraseFileFailed), {tls->keyPassFile, read.why}));
        }
        passphrase = std::move(read.passphrase);
    }
    // OpenSSL's default without a callback is to prompt at the terminal,
    // which would hang a start with no one there; this one refuses instead
    // when there is no passphrase, and stays for whatever is read later.
    auto asked = std::make_shared<bool>(false);
    context->set_password_callback(
        [asked, passphrase](std::size_t /*most*/, asio::ssl::context::password_purpose /*purpose*/) {
            *asked = true;
            return passphrase.value_or(std::string());
        });
    context->use_certificate_chain_file(tls->certFile);
    try {
        context->use_private_key_file(tls->keyFile, asio::ssl::context::pem);
    } catch (const std::system_error&) {
        if (*asked && !passphrase) {
            throw std::runtime_error(vaultcheck::FillPlaceholders(vaultcheck::Say(texts::kKeyNeedsPassphrase), {tls->keyFile}));
        }
        throw;
    }
    if (!tls->clientCaFile.empty()) {
        context->load_verify_file(tls->clientCaFile);
        context->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
        // Tells clients which CA to pick a certificate for.
        SSL_CTX_set_client_CA_list(native, SSL_load_client_CA_file(tls->clientCaFile.c_str()));
    }
    return context;
}

std::string PeerSubjectOf(SSL* ssl)
{
    X509* certificate = SSL_get1_peer_certificate(ssl);
    if (certificate == nullptr) {
        return {};
    }
    char line[256];
    X509_NAME_oneline(X509_get_subject_name(certificate), line, sizeof line);
    X509_free(certificate);
    return line;
}
#else
std::unique_ptr<TlsContext> TlsContextOf(const std::optional<TlsServerConfig>& tls)
{
    if (tls) {
        throw std::system_error(std::make_error_code(std::errc::not_supported),
                                std::string(vaultcheck::Say(texts::kNoTls)));
    }
    return nullptr;
}
#endif

} // namespace hsmsim
