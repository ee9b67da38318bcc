// The build without TLS (no OpenSSL for it): every TLS setting is refused
// with a message that says so, and no link is ever made.
#include "texts.h"
#include "tls_client.h"

namespace vaultcheck {

struct TlsClient::Impl { };

std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> TlsClient::Create(const TlsSettings& /*settings*/)
{
    return fieldrules::Refusal{texts::kTlsNotBuilt};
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

struct TlsLink::State { };

TlsLink::TlsLink(std::shared_ptr<const TlsClient> /*client*/)
{
}
TlsLink::~TlsLink() = default;

Outcome TlsLink::open(const std::array<std::uint8_t, 4>& /*octets*/, std::int32_t /*port*/,
                      std::chrono::milliseconds /*connectLimit*/, std::chrono::milliseconds /*replyLimit*/,
                      std::string& why)
{
    why = texts::kTlsNotBuilt;
    return Outcome::ConnectFailed;
}

bool TlsLink::isOpen() const
{
    return false;
}

bool TlsLink::write(const unsigned char* /*data*/, std::size_t /*size*/)
{
    return false;
}

TlsRead TlsLink::readSome(unsigned char* /*into*/, std::size_t /*size*/, Clock::time_point /*deadline*/)
{
    return {};
}

void TlsLink::close()
{
}

} // namespace vaultcheck
