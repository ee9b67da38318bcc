/*
 * Turns what OpenSSL holds about a session's peer into plain strings for the trace and for failure
 * reports. The TLS transport asks for the session facts once a handshake completes, and for the
 * presented chain when verification has failed, in both cases before it frees the session. Both
 * paths share the helpers for names and times. The results are copies, so they outlive the
 * session, and a name or time that cannot be rendered becomes an empty string.
 */
#include "tls_session_facts.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>

namespace vaultcheck {

namespace {

std::string nameText(const X509_NAME* name)
{
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || name == nullptr || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0) {
        return {};
    }
    // The BIO keeps ownership of these bytes, so they are copied into the string before it is
    // freed on return.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string utcText(const ASN1_TIME* time)
{
    // The null check matters: ASN1_TIME_to_tm reads a null time as the current time, which would
    // pass for a real date. It fills the parts in GMT, which is why the format can end in a
    // literal Z.
    std::tm parts{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return {};
    }
    std::array<char, 32> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return {text.data(), size};
}

// An IP address name's bytes as text: IPv4 dotted, IPv6 as eight groups.
std::string addressText(const ASN1_OCTET_STRING* address)
{
    const unsigned char* bytes = ASN1_STRING_get0_data(address);
    const int size = ASN1_STRING_length(address);
    std::string text;
    if (size == 4) {
        for (int i = 0; i < 4; ++i) {
            text += (i == 0 ? "" : ".") + std::to_string(bytes[i]);
        }
    } else if (size == 16) {
        // Groups are written without zero padding or "::" shortening: bytes 0x0d 0xb8 give "db8",
        // and the loopback address reads "0:0:0:0:0:0:0:1". A length other than 4 or 16 leaves the
        // text empty.
        std::array<char, 8> group{};
        for (int i = 0; i < 16; i += 2) {
            std::snprintf(group.data(), group.size(), "%x", (bytes[i] << 8) | bytes[i + 1]);
            text += (i == 0 ? "" : ":") + std::string(group.data());
        }
    }
    return text;
}

// The subject alternative names a certificate carries, DNS names and IP
// addresses as a verification checks them.
std::vector<std::string> alternativeNames(X509* certificate)
{
    std::vector<std::string> names;
    // The decoded list is a new object that must be freed here; it is null when the certificate
    // has no such extension, and the loop then does not run.
    const std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)> all(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)),
        &GENERAL_NAMES_free);
    for (int i = 0; all && i < sk_GENERAL_NAME_num(all.get()); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(all.get(), i);
        if (name->type == GEN_DNS) {
            const ASN1_IA5STRING* dns = name->d.dNSName;
            names.push_back("DNS:" + std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(dns)),
                                                 static_cast<std::size_t>(ASN1_STRING_length(dns))));
        } else if (name->type == GEN_IPADD) {
            names.push_back("IP:" + addressText(name->d.iPAddress));
        }
    }
    return names;
}

} // namespace

TlsSessionFacts SessionFactsOf(const SSL* ssl)
{
    TlsSessionFacts facts{.version = SSL_get_version(ssl), .cipher = SSL_CIPHER_get_name(SSL_get_current_cipher(ssl))};
    // This call takes a reference of its own, hence the X509_free; the chain in PresentedChainOf
    // is only borrowed from the session and must not be freed.
    const std::unique_ptr<X509, decltype(&X509_free)> peer(SSL_get1_peer_certificate(ssl), &X509_free);
    if (peer) {
        facts.peerSubject = nameText(X509_get_subject_name(peer.get()));
        facts.peerIssuer = nameText(X509_get_issuer_name(peer.get()));
        facts.peerNotAfter = utcText(X509_get0_notAfter(peer.get()));
    }
    return facts;
}

std::vector<PresentedCertificate> PresentedChainOf(const SSL* ssl)
{
    std::vector<PresentedCertificate> chain;
    // The client's view of the chain holds the peer's own certificate too.
    const STACK_OF(X509)* presented = SSL_get_peer_cert_chain(ssl);
    for (int i = 0; presented != nullptr && i < sk_X509_num(presented); ++i) {
        X509* certificate = sk_X509_value(presented, i);
        chain.push_back({.subject = nameText(X509_get_subject_name(certificate)),
                         .issuer = nameText(X509_get_issuer_name(certificate)),
                         .names = alternativeNames(certificate),
                         .notBefore = utcText(X509_get0_notBefore(certificate)),
                         .notAfter = utcText(X509_get0_notAfter(certificate))});
    }
    return chain;
}

} // namespace vaultcheck
