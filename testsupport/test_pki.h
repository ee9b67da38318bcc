// Certificates made at test time, so no private key is ever committed: CAs,
// and certificates they issue with the names and validity a test asks for,
// written as PEM files into a folder of the test's.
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
    // A certificate for request signed by the CA made as ca, written as
    // <name>.pem and <name>.key.
    IssuedFiles issue(const std::string& name, const std::string& ca, const CertificateRequest& request);

    // The key <name>.key again, encrypted with passphrase, as <locked>.key.
    void lockKey(const std::string& name, const std::string& locked, const std::string& passphrase);

    // The usual set: ca (trusted), other-ca (not), server (127.0.0.1 and
    // hsm.test), client (for mutual TLS), expired, not-yet-valid and
    // untrusted (a server certificate from other-ca); server-locked.key and
    // client-locked.key, their keys under a passphrase made for the run,
    // whose file is locked.pass (its first line), and wrong.pass, another.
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
