// Certificates made at test time, so no private key is ever committed: CAs,
// intermediate CAs under them, certificates they issue with the names and
// validity a test asks for, and chain files of those as a server presents
// them, written as PEM files into a folder of the test's.
#ifndef TESTSUPPORT_TEST_PKI_H
#define TESTSUPPORT_TEST_PKI_H

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct IssuedFiles {
    std::string cert;
    std::string key;
};

// Validity relative to now.
struct Validity {
    std::chrono::seconds notBefore{-3600};
    std::chrono::seconds notAfter{48 * 3600};
};

struct CertificateRequest {
    std::string commonName;
    std::vector<std::string> dnsNames;
    std::vector<std::string> ipAddresses;
    // Validity relative to now.
    std::chrono::seconds notBefore{-3600};
    std::chrono::seconds notAfter{24 * 3600};
};

class TestPki {
public:
    explicit TestPki(std::filesystem::path folder);
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    // A self-signed CA, written as <name>.pem and <name>.key.
    IssuedFiles makeCa(const std::string& name);
    // A CA certificate signed by the CA made as ca (itself a root or an
    // intermediate), named CN=<name>, written as <name>.pem and <name>.key.
    IssuedFiles makeIntermediateCa(const std::string& name, const std::string& ca, const Validity& validity = {});
    // A certificate for request signed by the CA made as ca, written as
    // <name>.pem and <name>.key.
    IssuedFiles issue(const std::string& name, const std::string& ca, const CertificateRequest& request);

    // What a server with an intermediate presents: <leaf>.pem and then each
    // of issuers' .pem in turn in one file, <name>.pem, beside <leaf>.key
    // again as <name>.key.
    IssuedFiles writeChain(const std::string& name, const std::string& leaf, const std::vector<std::string>& issuers);

    // The key <name>.key again, encrypted with passphrase, as <locked>.key.
    void lockKey(const std::string& name, const std::string& locked, const std::string& passphrase);

    // The usual set: ca (trusted), other-ca (not), server (127.0.0.1 and
    // hsm.test), client (for mutual TLS), expired, not-yet-valid and
    // untrusted (a server certificate from other-ca); server-locked.key and
    // client-locked.key, their keys under a passphrase made for the run,
    // whose file is locked.pass (its first line), and wrong.pass, another.
    // Chains of a server certificate (for 127.0.0.1 and hsm.test) and the
    // intermediate CA above it, as the server presents them: chained (under
    // intermediate, itself under ca), chained-untrusted (under
    // other-intermediate, under other-ca) and chained-expired (under
    // expired-intermediate, under ca but expired); chained-leaf is
    // chained's server certificate without its intermediate.
    static void MakeStandardSet(TestPki& pki);

    const std::filesystem::path& folder() const { return folder_; }
    std::string path(const std::string& file) const { return (folder_ / file).string(); }

private:
    std::filesystem::path folder_;
};

// The standard set in a fresh folder under the system's temporary one,
// removed with it; for a test suite to make once.
class StandardPkiFolder {
public:
    StandardPkiFolder();
    ~StandardPkiFolder();
    StandardPkiFolder(const StandardPkiFolder&) = delete;
    StandardPkiFolder& operator=(const StandardPkiFolder&) = delete;

    std::string path(const std::string& file) const { return pki_->path(file); }

private:
    std::unique_ptr<TestPki> pki_;
};

} // namespace testsupport

#endif
