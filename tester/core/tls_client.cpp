#include "tls_client.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/error.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/write.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <optional>

#include "texts.h"
#include "tls_failure.h"

namespace vaultcheck {

namespace {

using asio::ip::tcp;

// Where a link's flag lives that says the server asked for a client
// certificate the settings do not have.
int certificateAskedIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Called by the handshake only when the server asks for a certificate and
// none is set: note it, and go on without one.
int noteCertificateRequest(SSL* ssl, X509** /*certificate*/, EVP_PKEY** /*key*/)
{
    if (auto* asked = static_cast<bool*>(SSL_get_ex_data(ssl, certificateAskedIndex()))) {
        *asked = true;
    }
    return 0;
}

std::optional<fieldrules::Refusal> unusable(const std::string& file, const asio::error_code& error)
{
    if (!error) {
        return std::nullopt;
    }
    return fieldrules::Refusal{texts::format(texts::kTlsFileUnusable, {file, error.message()})};
}

TlsFailure failureOfVerifyResult(long result)
{
    switch (result) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return TlsFailure::NameMismatch;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return TlsFailure::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return TlsFailure::NotYetValid;
    default:
        return TlsFailure::NotTrusted;
    }
}

bool isSslError(const asio::error_code& error)
{
    return error.category() == asio::error::get_ssl_category();
}

bool isCertificateRequiredAlert(const asio::error_code& error)
{
    return isSslError(error) &&
        ERR_GET_REASON(static_cast<unsigned long>(error.value())) == SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED;
}

} // namespace

struct TlsClient::Impl {
    explicit Impl(const TlsSettings& s) : settings(s) { }
    TlsSettings settings;
    // Links build their sessions from it (its settings no longer change),
    // which asks for a non-const reference.
    mutable asio::ssl::context context{asio::ssl::context::tls_client};
    bool hasCertificate = false;
};

bool TlsAvailable()
{
    return true;
}

std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> TlsClient::Create(const TlsSettings& settings)
{
    auto impl = std::make_unique<Impl>(settings);
    asio::ssl::context& context = impl->context;
    SSL_CTX* native = context.native_handle();
    SSL_CTX_set_min_proto_version(native, settings.minVersion == TlsVersion::V1_3 ? TLS1_3_VERSION : TLS1_2_VERSION);
    asio::error_code error;
    if (settings.verify) {
        context.set_verify_mode(asio::ssl::verify_peer);
        if (settings.caFile.empty()) {
            context.set_default_verify_paths(error);
        } else {
            context.load_verify_file(settings.caFile, error);
        }
        if (auto refusal = unusable(settings.caFile, error)) {
            return *refusal;
        }
    } else {
        context.set_verify_mode(asio::ssl::verify_none);
    }
    if (settings.certFile.empty() != settings.keyFile.empty()) {
        return fieldrules::Refusal{texts::kTlsCertWithoutKey};
    }
    if (!settings.certFile.empty()) {
        context.use_certificate_chain_file(settings.certFile, error);
        if (auto refusal = unusable(settings.certFile, error)) {
            return *refusal;
        }
        context.use_private_key_file(settings.keyFile, asio::ssl::context::pem, error);
        if (!error && SSL_CTX_check_private_key(native) != 1) {
            error = asio::error_code(static_cast<int>(ERR_get_error()), asio::error::get_ssl_category());
        }
        if (auto refusal = unusable(settings.keyFile, error)) {
            return *refusal;
        }
        impl->hasCertificate = true;
    }
    SSL_CTX_set_client_cert_cb(native, &noteCertificateRequest);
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

struct TlsLink::State {
    explicit State(std::shared_ptr<const TlsClient> c) : client(std::move(c)) { }

    // Runs the operation started on io until it completes or the deadline
    // passes; then the connection is closed, which ends the operation.
    bool runUntil(Clock::time_point deadline)
    {
        io.restart();
        if (deadline == Clock::time_point::max()) {
            io.run();
            return true;
        }
        io.run_until(deadline);
        if (io.stopped()) {
            return true;
        }
        closeSocket();
        io.run();
        return false;
    }

    void closeSocket()
    {
        if (stream) {
            asio::error_code ignored;
            stream->lowest_layer().close(ignored);
        }
    }

    // Why the handshake (or the read that carries a late refusal) failed.
    std::string failureMessage(const asio::error_code& error)
    {
        const long verified = SSL_get_verify_result(stream->native_handle());
        if (verified != X509_V_OK) {
            return TlsFailureMessage(failureOfVerifyResult(verified), X509_verify_cert_error_string(verified));
        }
        if (isCertificateRequiredAlert(error) || (certificateAsked && !client->impl().hasCertificate)) {
            return TlsFailureMessage(TlsFailure::NoClientCertificate, error.message());
        }
        return TlsFailureMessage(TlsFailure::HandshakeRefused, error.message());
    }

    std::shared_ptr<const TlsClient> client;
    asio::io_context io{1};
    std::optional<asio::ssl::stream<tcp::socket>> stream;
    bool certificateAsked = false;
};

TlsLink::TlsLink(std::shared_ptr<const TlsClient> client) : state_(std::make_unique<State>(std::move(client)))
{
}

TlsLink::~TlsLink()
{
    close();
}

Outcome TlsLink::open(const std::array<std::uint8_t, 4>& octets, std::int32_t port, Clock::time_point deadline,
                      std::string& why)
{
    close();
    State& s = *state_;
    const TlsSettings& settings = s.client->settings();
    s.stream.emplace(s.io, s.client->impl().context);
    s.certificateAsked = false;
    asio::error_code error;
    tcp::socket& socket = s.stream->next_layer();
    socket.open(tcp::v4(), error);
    if (error) {
        s.stream.reset();
        return Outcome::NoLocalSocket;
    }
    socket.set_option(tcp::no_delay(true), error);

    SSL* ssl = s.stream->native_handle();
    SSL_set_ex_data(ssl, certificateAskedIndex(), &s.certificateAsked);
    const asio::ip::address_v4 address(octets);
    const std::string name = settings.serverName.empty() ? address.to_string() : settings.serverName;
    asio::ip::make_address(name, error);
    const bool nameIsAddress = !error;
    if (settings.verify) {
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        if (nameIsAddress) {
            X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str());
        } else {
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            SSL_set1_host(ssl, name.c_str());
        }
    }
    // SNI carries host names only, never an address.
    if (!nameIsAddress) {
        SSL_set_tlsext_host_name(ssl, name.c_str());
    }

    asio::error_code result = asio::error::would_block;
    socket.async_connect(tcp::endpoint(address, static_cast<std::uint16_t>(port & 0xFFFF)),
                         [&result](const asio::error_code& e) { result = e; });
    if (!s.runUntil(deadline) || result) {
        close();
        why = texts::kConnectFailed;
        return Outcome::ConnectFailed;
    }
    result = asio::error::would_block;
    s.stream->async_handshake(asio::ssl::stream_base::client, [&result](const asio::error_code& e) { result = e; });
    const bool inTime = s.runUntil(deadline);
    if (!inTime || result) {
        why = inTime ? s.failureMessage(result)
                     : TlsFailureMessage(TlsFailure::HandshakeRefused, "no handshake within the connect limit");
        close();
        return Outcome::ConnectFailed;
    }
    return Outcome::Reply;
}

bool TlsLink::isOpen() const
{
    return state_->stream.has_value();
}

bool TlsLink::write(const unsigned char* data, std::size_t size, Clock::time_point deadline)
{
    State& s = *state_;
    if (!s.stream) {
        return false;
    }
    asio::error_code result = asio::error::would_block;
    asio::async_write(*s.stream, asio::buffer(data, size),
                      [&result](const asio::error_code& e, std::size_t) { result = e; });
    if (!s.runUntil(deadline) || result) {
        close();
        return false;
    }
    return true;
}

TlsRead TlsLink::readSome(unsigned char* into, std::size_t size, Clock::time_point deadline)
{
    State& s = *state_;
    TlsRead read;
    if (!s.stream) {
        return read;
    }
    asio::error_code result = asio::error::would_block;
    s.stream->async_read_some(asio::buffer(into, size), [&result, &read](const asio::error_code& e, std::size_t n) {
        result = e;
        read.bytes = n;
    });
    if (!s.runUntil(deadline)) {
        close();
        return {};
    }
    if (!result) {
        return read;
    }
    // A server that closes without TLS's own close still closed: the same
    // as an orderly end for the exchange.
    if (result == asio::error::eof || result == asio::ssl::error::stream_truncated) {
        read.closed = true;
    } else if (isSslError(result)) {
        read.tlsFailure = s.failureMessage(result);
    }
    close();
    return read;
}

void TlsLink::close()
{
    state_->closeSocket();
    state_->stream.reset();
}

} // namespace vaultcheck
