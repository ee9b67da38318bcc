// The build without TLS (no OpenSSL for it): every TLS setting is refused
// with a message that says so, and a TLS transport, should one be asked
// for, opens nothing.
#include "prompts.h"
#include "tls_client.h"
#include "transport.h"

namespace vaultcheck {

struct TlsClient::Impl { };

std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> TlsClient::Create(const TlsSettings& /*settings*/)
{
    return fieldrules::Refusal{std::string(Say(texts::kTlsNotBuilt))};
}

TlsClient::TlsClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
}
TlsClient::~TlsClient() = default;

const TlsSettings& TlsClient::settings() const
{
    static const TlsSettings none;
    return none;
}

namespace {

class NoTlsTransport final : public Transport {
public:
    Opened open(const Target& /*target*/, const Deadline& /*deadline*/) override
    {
        return {Outcome::ConnectFailed, TlsProblem{TlsFailure::NotBuilt, {}}};
    }
    bool isOpen() const override { return false; }
    bool sendAll(const unsigned char* /*data*/, std::size_t /*size*/, const Deadline& /*deadline*/) override
    {
        return false;
    }
    Received receiveSome(unsigned char* /*into*/, std::size_t /*size*/, const Deadline& /*deadline*/) override
    {
        return {};
    }
    void close() override { }
    cryptolink::net::Native native() const override { return cryptolink::net::kNoSocket; }
    Received receiveNow(unsigned char* /*into*/, std::size_t /*size*/) override { return {}; }
    long sendNow(const unsigned char* /*data*/, std::size_t /*size*/) override { return -1; }
};

} // namespace

std::unique_ptr<Transport> MakeTlsTransport(std::shared_ptr<const TlsClient> /*client*/)
{
    return std::make_unique<NoTlsTransport>();
}

} // namespace vaultcheck
