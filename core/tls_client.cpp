#include "tls_client.h"

#include <cstring>
#include <openssl/err.h>
#include <optional>

#include "passphrase_file.h"
#include "prompts.h"
#include "system_error_text.h"
#include "tls_client_impl.h"

namespace vaultcheck {

static_assert(FactsOf(TlsVersion::V1_2).wireNumber == TLS1_2_VERSION &&
                  FactsOf(TlsVersion::V1_3).wireNumber == TLS1_3_VERSION,
              "OpenSSL numbers the versions as the wire does");

namespace {

// Called by the handshake only when the server asks for a certificate and
// none is set: note it, and go on without one.
int noteCertificateRequest(SSL* ssl, X509** /*certificate*/, EVP_PKEY** /*key*/)
{
    if (auto* asked = static_cast<bool*>(SSL_get_ex_data(ssl, CertificateAskedIndex()))) {
        *asked = true;
    }
    return 0;
}

// What the passphrase callback answers with while a key is read, and
// whether the key asked for it.
struct KeyPassphrase {
    const std::string* passphrase = nullptr; // none: refused
    bool asked = false;
};

// OpenSSL's default without a callback is to prompt at the terminal, which
// would hang a run with no one there: every read of a key or certificate
// comes here, and without a passphrase is refused.
int givePassphrase(char* buffer, int size, int /*forWriting*/, void* data)
{
    auto* key = static_cast<KeyPassphrase*>(data);
    if (key == nullptr) {
        return -1;
    }
    key->asked = true;
    if (key->passphrase == nullptr || size < 0 || key->passphrase->size() >= static_cast<std::size_t>(size)) {
        return -1;
    }
    std::memcpy(buffer, key->passphrase->data(), key->passphrase->size());
    return static_cast<int>(key->passphrase->size());
}

// The refusal for a file that OpenSSL could not use (1: it could), with the
// first error it queued.
std::optional<fieldrules::Refusal> unusable(const std::string& file, int loaded)
{
    if (loaded == 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    const unsigned long error = ERR_get_error();
    ERR_clear_error();
    return fieldrules::Refusal{texts::FillPlaceholders(Say(texts::kTlsFileUnusable), {file, TlsErrorText(error)})};
}

// Called for each certificate verified: the first that fails ends the
// handshake, and its depth is noted for the failure's message.
int noteVerifyFailure(int verified, X509_STORE_CTX* store)
{
    if (verified != 1) {
        auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        auto* depth = ssl != nullptr ? static_cast<int*>(SSL_get_ex_data(ssl, VerifyDepthIndex())) : nullptr;
        if (depth != nullptr && *depth < 0) {
            *depth = X509_STORE_CTX_get_error_depth(store);
        }
    }
    return verified;
}

} // namespace

int VerifyDepthIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

int CertificateAskedIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::string TlsErrorText(unsigned long error)
{
    if (ERR_SYSTEM_ERROR(error)) {
        return SystemErrorText(ERR_GET_REASON(error));
    }
    const char* reason = ERR_reason_error_string(error);
    if (reason == nullptr) {
        return std::string(Say(texts::kTlsUnknownError));
    }
    std::string text(reason);
    if (const char* library = ERR_lib_error_string(error)) {
        text += " (";
        text += library;
        text += ")";
    }
    return text;
}

std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> TlsClient::Create(const TlsSettings& settings)
{
    ERR_clear_error();
    if (!settings.serverName.empty() && !IsHostName(settings.serverName)) {
        return fieldrules::Refusal{texts::FillPlaceholders(Say(texts::kTlsBadServerName), {settings.serverName})};
    }
    auto impl = std::make_unique<Impl>(settings);
    SSL_CTX* context = impl->context.get();
    if (context == nullptr) {
        return fieldrules::Refusal{TlsErrorText(ERR_get_error())};
    }
    SSL_CTX_set_default_passwd_cb(context, &givePassphrase);
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION);
    // A record's header and body in one read where they have come together,
    // not two; a read waits on the socket only when the session holds
    // nothing (SSL_has_pending), so bytes read ahead are never left waiting.
    SSL_CTX_set_read_ahead(context, 1);
    SSL_CTX_set_min_proto_version(context, FactsOf(settings.minVersion).wireNumber);
    if (settings.verify) {
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &noteVerifyFailure);
        const int loaded = settings.caFile.empty()
            ? SSL_CTX_set_default_verify_paths(context)
            : SSL_CTX_load_verify_locations(context, settings.caFile.c_str(), nullptr);
        if (auto refusal = unusable(settings.caFile, loaded)) {
            return *refusal;
        }
    } else {
        SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    }
    if (settings.certFile.empty() != settings.keyFile.empty()) {
        return fieldrules::Refusal{std::string(Say(texts::kTlsCertWithoutKey))};
    }
    if (!settings.certFile.empty()) {
        if (auto refusal =
                unusable(settings.certFile, SSL_CTX_use_certificate_chain_file(context, settings.certFile.c_str()))) {
            return *refusal;
        }
        std::optional<std::string> passphrase;
        if (!settings.keyPassFile.empty()) {
            PassphraseFile read = ReadPassphraseFile(settings.keyPassFile);
            if (!read.passphrase) {
                return fieldrules::Refusal{texts::FillPlaceholders(Say(texts::kTlsFileUnusable), {settings.keyPassFile, read.why})};
            }
            passphrase = std::move(read.passphrase);
        }
        KeyPassphrase key{.passphrase = passphrase ? &*passphrase : nullptr};
        SSL_CTX_set_default_passwd_cb_userdata(context, &key);
        int loaded = SSL_CTX_use_PrivateKey_file(context, settings.keyFile.c_str(), SSL_FILETYPE_PEM);
        // The callback stays, refusing: nothing read later can prompt.
        SSL_CTX_set_default_passwd_cb_userdata(context, nullptr);
        if (loaded != 1 && key.asked && !passphrase) {
            ERR_clear_error();
            return fieldrules::Refusal{texts::FillPlaceholders(Say(texts::kTlsKeyNeedsPassphrase), {settings.keyFile})};
        }
        if (loaded == 1) {
            loaded = SSL_CTX_check_private_key(context);
        }
        if (auto refusal = unusable(settings.keyFile, loaded)) {
            return *refusal;
        }
        impl->hasCertificate = true;
    }
    SSL_CTX_set_client_cert_cb(context, &noteCertificateRequest);
    return std::shared_ptr<const TlsClient>(new TlsClient(std::move(impl)));
}

TlsClient::TlsClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
}
TlsClient::~TlsClient() = default;

const TlsSettings& TlsClient::settings() const
{
    return impl_->settings;
}

} // namespace vaultcheck
