/*
 * Builds small certificate hierarchies with OpenSSL and leaves them as PEM files in one folder.
 * Those files are the only state the calls share: a signer's certificate and key are read back by
 * name, so a CA has to be made before whatever it signs. A certificate starts as a fresh key and
 * an unsigned body, gets its issuer name and extensions, is signed last and then written beside
 * its key. The standard set makes these calls in dependency order, and its folder object keeps the
 * result in a temporary directory for as long as it lives.
 */
#include "test_pki.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <stdexcept>

#include "hex_text.h"

namespace testsupport {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Turns a failed step into a std::runtime_error, so a set-up that breaks stops there; what names
// the step in the message.
void require(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("test PKI: ") + what);
    }
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    require(key != nullptr, "key generation");
    return key;
}

// The value is in OpenSSL's configuration syntax, such as "critical,CA:TRUE". "hash" is computed
// from the certificate's own public key, so that must be set already; "keyid" is copied from the
// issuer's subject key identifier, so the issuer must carry one.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr, "extension");
    // Adds a copy at the end of the list, so the original is still freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Gives a certificate that has no issuer, extensions or signature yet; the callers add them in
// that order. Both times are offsets from now, negative for the past.
Certificate newCertificate(const std::string& commonName, EVP_PKEY* key, std::chrono::seconds notBefore,
                           std::chrono::seconds notAfter)
{
    Certificate certificate(X509_new(), &X509_free);
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clears the top bit, so 0xC3 becomes 0x43. With the bit set, DER would put a zero byte in
    // front to keep the number positive, making 17 bytes of 16.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), static_cast<long>(notBefore.count()));
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), static_cast<long>(notAfter.count()));
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_pubkey(certificate.get(), key);
    return certificate;
}

// PEM certificates in the order given, one file: a chain as it is served.
void writeCertificates(const std::string& file, const std::vector<X509*>& certificates)
{
    FILE* out = std::fopen(file.c_str(), "w");
    bool written = out != nullptr;
    for (X509* certificate : certificates) {
        // After one failure nothing more is written, but the loop still runs out and the file is
        // closed before require throws.
        written = written && PEM_write_X509(out, certificate) == 1;
    }
    if (out != nullptr) {
        std::fclose(out);
    }
    require(written, "writing a certificate");
}

void writeKey(const std::string& file, EVP_PKEY* key)
{
    FILE* out = std::fopen(file.c_str(), "w");
    const bool written = out != nullptr && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out != nullptr) {
        std::fclose(out);
    }
    require(written, "writing a key");
}

// path comes without an extension; the pair differs only in .pem and .key, which is how the
// issuing methods find a CA again.
void write(const std::string& path, X509* certificate, EVP_PKEY* key)
{
    writeCertificates(path + ".pem", {certificate});
    writeKey(path + ".key", key);
}

Key readKey(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "r");
    require(in != nullptr, "reading a CA key");
    Key key(PEM_read_PrivateKey(in, nullptr, nullptr, nullptr), &EVP_PKEY_free);
    std::fclose(in);
    require(key != nullptr, "reading a CA key");
    return key;
}

Certificate readCertificate(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "r");
    require(in != nullptr, "reading a CA certificate");
    Certificate certificate(PEM_read_X509(in, nullptr, nullptr, nullptr), &X509_free);
    std::fclose(in);
    require(certificate != nullptr, "reading a CA certificate");
    return certificate;
}

// Made for each run, so no passphrase is committed either.
std::string randomPassphrase()
{
    unsigned char bytes[12];
    require(RAND_bytes(bytes, sizeof bytes) == 1, "a passphrase");
    return "pass " + vaultcheck::HexText(bytes, sizeof bytes, vaultcheck::HexCase::Lower);
}

void writeText(const std::string& path, const std::string& text)
{
    FILE* out = std::fopen(path.c_str(), "w");
    require(out != nullptr && std::fputs(text.c_str(), out) >= 0, "writing a passphrase file");
    std::fclose(out);
}

// What makes a certificate a CA's: it may sign certificates (and
// revocation lists), and says which key it signs with.
void addCaExtensions(X509* certificate, X509* issuer)
{
    // No path length is given, so a CA made this way may sign further CAs.
    addExtension(certificate, issuer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(certificate, issuer, NID_subject_key_identifier, "hash");
}

} // namespace

// A folder that already exists is accepted, and files of the same name in it are overwritten.
TestPki::TestPki(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
}

// The files stay on disk; removing them is up to whoever owns the folder.
TestPki::~TestPki() = default;

// A self-signed root: issuer and subject are the same name, and its own key signs it. name serves
// as both common name and file name. It is valid from an hour ago until 48 hours from now.
IssuedFiles TestPki::makeCa(const std::string& name)
{
    Key key = newKey();
    Certificate certificate = newCertificate(name, key.get(), std::chrono::hours(-1), std::chrono::hours(48));
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get()));
    addCaExtensions(certificate.get(), certificate.get());
    // The signature covers all the fields, so nothing may change after it. X509_sign returns the
    // signature's length, hence the test for more than 0.
    require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signing a CA");
    write(path(name), certificate.get(), key.get());
    return {path(name + ".pem"), path(name + ".key")};
}

// ca may name a root or another intermediate. The new certificate holds its own public key but is
// signed with the parent's private key.
IssuedFiles TestPki::makeIntermediateCa(const std::string& name, const std::string& ca, const Validity& validity)
{
    Key caKey = readKey(path(ca + ".key"));
    Certificate caCertificate = readCertificate(path(ca + ".pem"));
    Key key = newKey();
    Certificate certificate = newCertificate(name, key.get(), validity.notBefore, validity.notAfter);
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(caCertificate.get()));
    addCaExtensions(certificate.get(), caCertificate.get());
    // Links this certificate to the parent's key, beyond the match of names.
    addExtension(certificate.get(), caCertificate.get(), NID_authority_key_identifier, "keyid");
    require(X509_sign(certificate.get(), caKey.get(), EVP_sha256()) > 0, "signing an intermediate CA");
    write(path(name), certificate.get(), key.get());
    return {path(name + ".pem"), path(name + ".key")};
}

// name is only the file name; the subject comes from request.commonName, so several files can
// carry the same subject.
IssuedFiles TestPki::issue(const std::string& name, const std::string& ca, const CertificateRequest& request)
{
    Key caKey = readKey(path(ca + ".key"));
    Certificate caCertificate = readCertificate(path(ca + ".pem"));
    Key key = newKey();
    Certificate certificate = newCertificate(request.commonName, key.get(), request.notBefore, request.notAfter);
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(caCertificate.get()));
    addExtension(certificate.get(), caCertificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), caCertificate.get(), NID_authority_key_identifier, "keyid");
    std::string names;
    for (const std::string& dns : request.dnsNames) {
        names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    }
    for (const std::string& ip : request.ipAddresses) {
        names += (names.empty() ? "IP:" : ",IP:") + ip;
    }
    if (!names.empty()) {
        addExtension(certificate.get(), caCertificate.get(), NID_subject_alt_name, names);
    }
    require(X509_sign(certificate.get(), caKey.get(), EVP_sha256()) > 0, "signing a certificate");
    write(path(name), certificate.get(), key.get());
    return {path(name + ".pem"), path(name + ".key")};
}

// The leaf comes first, then the issuers as listed, which should run from the leaf's own signer
// upwards. The key file is a copy of the leaf's.
IssuedFiles TestPki::writeChain(const std::string& name, const std::string& leaf,
                                const std::vector<std::string>& issuers)
{
    std::vector<Certificate> read;
    read.push_back(readCertificate(path(leaf + ".pem")));
    for (const std::string& issuer : issuers) {
        read.push_back(readCertificate(path(issuer + ".pem")));
    }
    // Borrowed pointers; read owns the certificates and must outlive the write.
    std::vector<X509*> chain;
    for (const Certificate& certificate : read) {
        chain.push_back(certificate.get());
    }
    writeCertificates(path(name + ".pem"), chain);
    writeKey(path(name + ".key"), readKey(path(leaf + ".key")).get());
    return {path(name + ".pem"), path(name + ".key")};
}

// Writes only an encrypted copy of the key under the new name. The plain key stays, and the
// certificate to use with the copy is still the one under name.
void TestPki::lockKey(const std::string& name, const std::string& locked, const std::string& passphrase)
{
    Key key = readKey(path(name + ".key"));
    FILE* out = std::fopen(path(locked + ".key").c_str(), "w");
    require(out != nullptr &&
                PEM_write_PrivateKey(out, key.get(), EVP_aes_256_cbc(),
                                     reinterpret_cast<const unsigned char*>(passphrase.data()),
                                     static_cast<int>(passphrase.size()), nullptr, nullptr) == 1,
            "writing a locked key");
    std::fclose(out);
}

void TestPki::MakeStandardSet(TestPki& pki)
{
    using std::chrono::hours;
    pki.makeCa("ca");
    pki.makeCa("other-ca");
    // Shared by the server certificates below, so each differs from the good one only in its
    // signer or its dates.
    const CertificateRequest server{.commonName = "hsm.test", .dnsNames = {"hsm.test"}, .ipAddresses = {"127.0.0.1"}};
    pki.issue("server", "ca", server);
    pki.issue("client", "ca", {.commonName = "payment app"});
    pki.issue("untrusted", "other-ca", server);
    CertificateRequest expired = server;
    // The validity ended a day ago, while the CA that signs it is still valid.
    expired.notBefore = hours(-48);
    expired.notAfter = hours(-24);
    pki.issue("expired", "ca", expired);
    CertificateRequest early = server;
    // The validity starts a day from now.
    early.notBefore = hours(24);
    early.notAfter = hours(48);
    pki.issue("not-yet-valid", "ca", early);
    // Each chain's intermediate, then the server certificate under it.
    pki.makeIntermediateCa("intermediate", "ca");
    pki.makeIntermediateCa("other-intermediate", "other-ca");
    // Only the intermediate is out of date here; the leaf issued under it keeps the ordinary
    // dates.
    pki.makeIntermediateCa("expired-intermediate", "ca", {.notBefore = hours(-48), .notAfter = hours(-24)});
    pki.issue("chained-leaf", "intermediate", server);
    pki.writeChain("chained", "chained-leaf", {"intermediate"});
    pki.issue("chained-untrusted-leaf", "other-intermediate", server);
    pki.writeChain("chained-untrusted", "chained-untrusted-leaf", {"other-intermediate"});
    pki.issue("chained-expired-leaf", "expired-intermediate", server);
    pki.writeChain("chained-expired", "chained-expired-leaf", {"expired-intermediate"});
    const std::string passphrase = randomPassphrase();
    // One passphrase locks both keys, so locked.pass opens either.
    pki.lockKey("server", "server-locked", passphrase);
    pki.lockKey("client", "client-locked", passphrase);
    // The line break belongs to the file only; the keys were locked without it.
    writeText(pki.path("locked.pass"), passphrase + "\n");
    // A second random draw, so it does not match the first except by a negligible chance.
    writeText(pki.path("wrong.pass"), randomPassphrase() + "\n");
}

StandardPkiFolder::StandardPkiFolder()
{
    std::string folder = (std::filesystem::temp_directory_path() / "vaultcheck-pki-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder holds the real, unique name afterwards.
    require(::mkdtemp(folder.data()) != nullptr, "a folder for certificates");
    pki_ = std::make_unique<TestPki>(folder);
    TestPki::MakeStandardSet(*pki_);
}

StandardPkiFolder::~StandardPkiFolder()
{
    // Takes the error code instead of an exception, which must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(pki_->folder(), ignored);
}

} // namespace testsupport
