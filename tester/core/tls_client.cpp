#include "tls_client.h"

#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/error.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/write.hpp>
#include <cerrno>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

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
    // Links build their sessions from it (its settings are fixed once made),
    // which asks for a non-const reference.
    mutable asio::ssl::context context{asio::ssl::context::tls_client};
    bool hasCertificate = false;
};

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

    // Waits until the socket has events, or the deadline passes.
    bool waitFor(short events, Clock::time_point deadline)
    {
        for (;;) {
            int wait = -1;
            if (deadline != Clock::time_point::max()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
                wait = left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
            }
            pollfd entry{stream->lowest_layer().native_handle(), events, 0};
            const int ready = ::poll(&entry, 1, wait);
            if (ready > 0) {
                return true;
            }
            if (ready == 0 || errno != EINTR) {
                return false;
            }
        }
    }

    // Runs a step of the stream on its non-blocking socket again each time
    // the socket has data for it, until it no longer waits or the deadline
    // passes. The stream's own synchronous steps keep their state across a
    // would-block, and no event loop stands between a step and the socket.
    template <typename Step> asio::error_code untilDone(Step step, Clock::time_point deadline)
    {
        for (;;) {
            asio::error_code error;
            step(error);
            if (error != asio::error::would_block && error != asio::error::try_again) {
                return error;
            }
            // A blocking socket has already waited its own limit.
            if (blocking ? Clock::now() >= deadline : !waitFor(POLLIN, deadline)) {
                return asio::error::timed_out;
            }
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
    // Never run: the stream and socket only need one to belong to.
    asio::io_context io{1};
    std::optional<asio::ssl::stream<tcp::socket>> stream;
    bool certificateAsked = false;
    bool blocking = false;
};

TlsLink::TlsLink(std::shared_ptr<const TlsClient> client) : state_(std::make_unique<State>(std::move(client)))
{
}

TlsLink::~TlsLink()
{
    close();
}

Outcome TlsLink::open(const std::array<std::uint8_t, 4>& octets, std::int32_t port,
                      std::chrono::milliseconds connectLimit, std::chrono::milliseconds replyLimit, std::string& why)
{
    close();
    State& s = *state_;
    const Clock::time_point deadline = DeadlineAfter(connectLimit);
    s.blocking = false;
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
    socket.non_blocking(true, error);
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

    socket.connect(tcp::endpoint(address, static_cast<std::uint16_t>(port & 0xFFFF)), error);
    if (error == asio::error::in_progress || error == asio::error::would_block) {
        int result = 0;
        socklen_t size = sizeof result;
        const bool done = s.waitFor(POLLOUT, deadline) &&
            ::getsockopt(socket.native_handle(), SOL_SOCKET, SO_ERROR, &result, &size) == 0;
        error = !done ? asio::error::timed_out : asio::error_code(result, asio::error::get_system_category());
    }
    if (error) {
        close();
        why = texts::kConnectFailed;
        return Outcome::ConnectFailed;
    }
    error =
        s.untilDone([&s](asio::error_code& e) { s.stream->handshake(asio::ssl::stream_base::client, e); }, deadline);
    if (error) {
        why = error == asio::error::timed_out
            ? TlsFailureMessage(TlsFailure::HandshakeRefused, "no handshake within the connect limit")
            : s.failureMessage(error);
        close();
        return Outcome::ConnectFailed;
    }
    // From here on the socket's own limits bound each read and write, as on
    // a plain kept connection: one system call a step, no poll. The stream
    // still takes the socket for non-blocking, so a limit that passes comes
    // back as would-block rather than as a wait without end.
    const int fd = socket.native_handle();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const auto asTimeval = [](std::chrono::milliseconds limit) {
        return timeval{static_cast<time_t>(limit.count() / 1000),
                       static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    };
    const timeval sendLimit = asTimeval(connectLimit);
    const timeval readLimit = asTimeval(replyLimit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &readLimit, sizeof readLimit);
    s.blocking = true;
    return Outcome::Reply;
}

bool TlsLink::isOpen() const
{
    return state_->stream.has_value();
}

bool TlsLink::write(const unsigned char* data, std::size_t size)
{
    State& s = *state_;
    if (!s.stream) {
        return false;
    }
    // A write that passes the send limit may have handed the socket part of
    // a record: it fails the connection rather than resume.
    asio::error_code error;
    asio::write(*s.stream, asio::buffer(data, size), error);
    if (error) {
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
    const asio::error_code error = s.untilDone(
        [&](asio::error_code& e) { read.bytes = s.stream->read_some(asio::buffer(into, size), e); }, deadline);
    if (!error) {
        return read;
    }
    read.bytes = 0;
    // A server that closes without TLS's own close still closed: the same
    // as an orderly end for the exchange.
    if (error == asio::error::eof || error == asio::ssl::error::stream_truncated) {
        read.closed = true;
    } else if (isSslError(error)) {
        read.tlsFailure = s.failureMessage(error);
    }
    close();
    return read;
}

void TlsLink::close()
{
    if (state_->stream) {
        asio::error_code ignored;
        state_->stream->lowest_layer().close(ignored);
        state_->stream.reset();
    }
}

} // namespace vaultcheck
