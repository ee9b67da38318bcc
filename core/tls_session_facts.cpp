/*
 * Reads the version, cipher and peer certificate of a session into plain strings that stay valid
 * after the session is freed. A name or time that cannot be read becomes an empty string, not an
 * error.
 */
#include "tls_session_facts.h"

#include <array>
#include <ctime>
#include <memory>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/x509.h>
#include <string>

namespace vaultcheck {

namespace {

std::string nameText(const X509_NAME* name)
{
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || name == nullptr || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0) {
        return {};
    }
    char* data = nullptr;
    // data points into the BIO's own memory and has no terminator, so it is copied by length
    // before the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string utcText(const ASN1_TIME* time)
{
    std::tm parts{};
    // ASN1_TIME_to_tm takes a null time to mean now, which would pass for a real expiry date.
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return {};
    }
    std::array<char, 32> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return {text.data(), size};
}

} // namespace

TlsSessionFacts SessionFactsOf(const SSL* ssl)
{
    TlsSessionFacts facts{.version = SSL_get_version(ssl), .cipher = SSL_CIPHER_get_name(SSL_get_current_cipher(ssl))};
    // get1 adds a reference that this pointer must release; without a peer certificate the peer
    // fields keep their defaults.
    const std::unique_ptr<X509, decltype(&X509_free)> peer(SSL_get1_peer_certificate(ssl), &X509_free);
    if (peer) {
        facts.peerSubject = nameText(X509_get_subject_name(peer.get()));
        facts.peerIssuer = nameText(X509_get_issuer_name(peer.get()));
        facts.peerNotAfter = utcText(X509_get0_notAfter(peer.get()));
    }
    return facts;
}

} // namespace vaultcheck
