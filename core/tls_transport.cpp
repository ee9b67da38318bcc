// TLS with OpenSSL straight on the socket layer's non-blocking socket:
// each OpenSSL step is run again whenever the socket is ready for what it
// waits for, and every wait ends at the step's deadline, so a peer that
// sends a record a byte at a time cannot hold a read past it.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "exchange.h"
#include "net/socket.h"
#include "system_error_text.h"
#include "tls_client_impl.h"
#include "tls_failure.h"
#include "tls_session_facts.h"
#include "tls_socket_bio.h"
#include "transport.h"

namespace vaultcheck {

namespace {

namespace net = cryptolink::net;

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

// An alert a server sends about the certificate it was given: with one it
// refuses the client's certificate, not the handshake as such.
bool isCertificateAlert(int reason)
{
    switch (reason) {
    case SSL_R_SSLV3_ALERT_BAD_CERTIFICATE:
    case SSL_R_SSLV3_ALERT_UNSUPPORTED_CERTIFICATE:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_REVOKED:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_EXPIRED:
    case SSL_R_SSLV3_ALERT_CERTIFICATE_UNKNOWN:
    case SSL_R_TLSV1_ALERT_UNKNOWN_CA:
        return true;
    default:
        return false;
    }
}

// The alert's own words, "unknown ca", without OpenSSL's "tlsv1 alert ".
std::string alertWords(unsigned long error)
{
    const char* said = ERR_reason_error_string(error);
    std::string words = said != nullptr ? said : TlsErrorText(error);
    for (const std::string_view lead : {"tlsv1 alert ", "sslv3 alert "}) {
        if (words.compare(0, lead.size(), lead) == 0) {
            return words.substr(lead.size());
        }
    }
    return words;
}

// Whether OpenSSL reads the name as an IPv4 or IPv6 address, as it does
// when it checks one against a certificate.
bool isAddress(const std::string& name)
{
    ASN1_OCTET_STRING* address = a2i_IPADDRESS(name.c_str());
    ASN1_OCTET_STRING_free(address);
    return address != nullptr;
}

// How an OpenSSL step that did not complete ended.
struct StepFailure {
    bool timedOut = false;
    int kind = SSL_ERROR_NONE; // SSL_get_error's
    unsigned long error = 0;   // the first error OpenSSL queued
    int systemError = 0;       // errno, for SSL_ERROR_SYSCALL

    bool isClose() const
    {
        // A server that closes without TLS's own close still closed: the
        // same as an orderly end for the exchange.
        return kind == SSL_ERROR_ZERO_RETURN ||
            (kind == SSL_ERROR_SSL && ERR_GET_REASON(error) == SSL_R_UNEXPECTED_EOF_WHILE_READING);
    }
    std::string detail() const
    {
        if (kind == SSL_ERROR_SYSCALL && error == 0) {
            return systemError != 0 ? SystemErrorText(systemError) : "end of stream";
        }
        return TlsErrorText(error);
    }
};

class TlsTransport final : public Transport {
public:
    explicit TlsTransport(std::shared_ptr<const TlsClient> client) : client_(std::move(client)) { }
    ~TlsTransport() override { close(); }

    Opened open(const Target& target, const Deadline& deadline) override
    {
        close();
        Opened connected = ConnectTcp(target, deadline, net::Socket::Mode::NonBlocking, socket_, trace_);
        if (connected.outcome != Outcome::Reply) {
            return connected;
        }
        if (std::optional<Opened> refused = beginSession(target)) {
            refused->peer = connected.peer;
            return *refused;
        }
        int ignored = 0;
        if (const auto failed =
                untilDone([this] { return SSL_do_handshake(ssl_.get()); }, deadline, ignored, target.abandonAt)) {
            return handshakeFailed(*failed, connected.peer);
        }
        established();
        return connected;
    }

    // On an event loop the connect, then each step of the handshake, goes
    // as far as it can without waiting, and the loop waits on the socket
    // for what the step waits for.
    bool opensWithoutWaiting() const override { return net::PollerReportsConnects(); }

    std::optional<Opened> startOpen(const Target& target, std::size_t address) override
    {
        close();
        const std::optional<Opened> started = StartConnectTcp(target, address, socket_);
        if (started && started->outcome != Outcome::Reply) {
            return started;
        }
        // The session can be set up while the connect goes on; only its
        // handshake waits for it.
        if (std::optional<Opened> refused = beginSession(target)) {
            return refused;
        }
        connecting_ = !started;
        waitsToWrite_ = true;
        return connecting_ ? std::nullopt : stepHandshake();
    }

    std::optional<Opened> finishOpen() override
    {
        if (connecting_) {
            Opened connected = FinishConnectTcp(socket_);
            if (connected.outcome != Outcome::Reply) {
                close();
                return connected;
            }
            connecting_ = false;
        }
        return stepHandshake();
    }

    bool openWaitsToWrite() const override { return waitsToWrite_; }

    Opened abandonOpen() override
    {
        if (connecting_ || !ssl_) {
            return Transport::abandonOpen();
        }
        return handshakeFailed(StepFailure{.timedOut = true}, std::nullopt);
    }

    bool isOpen() const override { return ssl_ != nullptr; }

    bool sendAll(const unsigned char* data, std::size_t size, const Deadline& deadline) override
    {
        if (!ssl_ || size > INT_MAX) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        // Without partial writes a write completes whole or not at all; one
        // that passes its deadline may have handed the socket part of a
        // record, and the caller then closes the connection.
        int written = 0;
        const bool failed =
            untilDone([&] { return SSL_write(ssl_.get(), data, static_cast<int>(size)); }, deadline, written)
                .has_value();
        return !failed && written == static_cast<int>(size);
    }

    Received receiveSome(unsigned char* into, std::size_t size, const Deadline& deadline) override
    {
        // The read comes first, and the socket is waited on only when it
        // would block: a reply already in costs one system call.
        if (!ssl_) {
            return {};
        }
        int got = 0;
        const auto failed = untilDone(
            [&] { return SSL_read(ssl_.get(), into, static_cast<int>(std::min<std::size_t>(size, INT_MAX))); },
            deadline, got);
        if (!failed) {
            return {.kind = Received::Kind::Bytes, .bytes = static_cast<std::size_t>(got)};
        }
        return receivedOf(*failed);
    }

    net::Native native() const override { return socket_.view().native(); }

    Received receiveNow(unsigned char* into, std::size_t size) override
    {
        if (!ssl_) {
            return {};
        }
        ERR_clear_error();
        errno = 0;
        const int got = SSL_read(ssl_.get(), into, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
        if (got > 0) {
            return {.kind = Received::Kind::Bytes, .bytes = static_cast<std::size_t>(got)};
        }
        StepFailure failure{.kind = SSL_get_error(ssl_.get(), got)};
        failure.systemError = errno;
        if (failure.kind == SSL_ERROR_WANT_READ || failure.kind == SSL_ERROR_WANT_WRITE) {
            return {.kind = Received::Kind::Pending, .writable = failure.kind == SSL_ERROR_WANT_WRITE};
        }
        failure.error = ERR_get_error();
        ERR_clear_error();
        return receivedOf(failure);
    }

    long sendNow(const unsigned char* data, std::size_t size) override
    {
        if (!ssl_ || size > INT_MAX) {
            return -1;
        }
        ERR_clear_error();
        const int written = SSL_write(ssl_.get(), data, static_cast<int>(size));
        if (written > 0) {
            return written;
        }
        const int kind = SSL_get_error(ssl_.get(), written);
        ERR_clear_error();
        return kind == SSL_ERROR_WANT_WRITE || kind == SSL_ERROR_WANT_READ ? 0 : -1;
    }

    bool holdsMore() const override { return ssl_ && SSL_has_pending(ssl_.get()) != 0; }

    void close() override
    {
        ssl_.reset();
        socket_.close();
        connecting_ = false;
    }

private:
    // The session on the socket (connected, or still connecting), before
    // its handshake; the refusal, and the transport closed, when OpenSSL
    // cannot make one.
    std::optional<Opened> beginSession(const Target& target)
    {
        ERR_clear_error();
        ssl_.reset(SSL_new(client_->impl().context.get()));
        if (!ssl_ || !SetSessionSocket(ssl_.get(), static_cast<int>(socket_.view().native()))) {
            const std::string detail = TlsErrorText(ERR_get_error());
            close();
            return Opened{.outcome = Outcome::ConnectFailed, .tls = TlsProblem{TlsFailure::HandshakeRefused, detail}};
        }
        nameTheServer(target);
        certificateAsked_ = false;
        SSL_set_ex_data(ssl_.get(), CertificateAskedIndex(), &certificateAsked_);
        verifyDepth_ = -1;
        SSL_set_ex_data(ssl_.get(), VerifyDepthIndex(), &verifyDepth_);
        SSL_set_connect_state(ssl_.get());
        // A write an event loop makes again may come from another place
        // in memory, with the same bytes.
        SSL_set_mode(ssl_.get(), SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        return std::nullopt;
    }

    // One step of the handshake that does not wait: how the handshake
    // ended, or none while it waits for the socket (waitsToWrite_ says
    // for what).
    std::optional<Opened> stepHandshake()
    {
        ERR_clear_error();
        errno = 0;
        const int result = SSL_do_handshake(ssl_.get());
        if (result > 0) {
            established();
            return Opened{};
        }
        StepFailure failure{.kind = SSL_get_error(ssl_.get(), result)};
        failure.systemError = errno;
        if (failure.kind == SSL_ERROR_WANT_READ || failure.kind == SSL_ERROR_WANT_WRITE) {
            waitsToWrite_ = failure.kind == SSL_ERROR_WANT_WRITE;
            return std::nullopt;
        }
        failure.error = ERR_get_error();
        ERR_clear_error();
        return handshakeFailed(failure, std::nullopt);
    }

    void established()
    {
        if (trace_ != nullptr) {
            trace_->tlsEstablished(SessionFactsOf(ssl_.get()));
        }
    }

    // The handshake failed, or did not end within its limit: why, and the
    // transport closed.
    Opened handshakeFailed(const StepFailure& failed, std::optional<net::Endpoint> peer)
    {
        TlsProblem why = failed.timedOut
            ? TlsProblem{TlsFailure::HandshakeRefused, "no handshake within the connect limit"}
            : problemOf(failed);
        if (trace_ != nullptr) {
            trace_->tlsRefused(why);
        }
        close();
        return {.outcome = Outcome::ConnectFailed, .tls = std::move(why), .peer = std::move(peer)};
    }

    // The name checked in the certificate, and sent as SNI when it is a
    // host name (SNI carries host names only, never an address).
    void nameTheServer(const Target& target)
    {
        const TlsSettings& settings = client_->settings();
        // A name is checked against the certificate's DNS names, an address
        // against its IP addresses.
        const std::string name = !settings.serverName.empty() ? settings.serverName
            : target.destination != nullptr                   ? target.destination->host
                                                              : BuildDottedAddress(target.octets);
        const bool address = isAddress(name);
        SSL* ssl = ssl_.get();
        if (settings.verify) {
            X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
            if (address) {
                X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str());
            } else {
                X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
                SSL_set1_host(ssl, name.c_str());
            }
        }
        if (!address) {
            SSL_set_tlsext_host_name(ssl, name.c_str());
        }
    }

    // Runs an OpenSSL step until it completes (its positive result in
    // result), fails, or would wait past the deadline.
    // A cut, when given, may end the waits earlier, even while they wait.
    template <typename Step>
    std::optional<StepFailure> untilDone(Step step, const Deadline& deadline, int& result, const net::Cut& cut = {})
    {
        const net::SocketView socket = socket_.view();
        for (;;) {
            ERR_clear_error();
            errno = 0;
            result = step();
            if (result > 0) {
                return std::nullopt;
            }
            StepFailure failure{.kind = SSL_get_error(ssl_.get(), result)};
            failure.systemError = errno;
            if (failure.kind == SSL_ERROR_WANT_READ || failure.kind == SSL_ERROR_WANT_WRITE) {
                const bool reading = failure.kind == SSL_ERROR_WANT_READ;
                const bool ready = !deadline.passed() && net::WaitUnlessCut(deadline, cut, [&](const Deadline& piece) {
                    return reading ? socket.waitReadable(piece) : socket.waitWritable(piece);
                });
                if (ready) {
                    continue;
                }
                failure.timedOut = true;
            }
            failure.error = ERR_get_error();
            ERR_clear_error();
            return failure;
        }
    }

    // What a read that did not complete brought: the peer's close, TLS's
    // refusal, or a failure of the connection.
    Received receivedOf(const StepFailure& failed) const
    {
        if (failed.isClose()) {
            return {.kind = Received::Kind::Closed};
        }
        if (!failed.timedOut && failed.kind == SSL_ERROR_SSL) {
            return {.kind = Received::Kind::TlsFailed, .tls = problemOf(failed)};
        }
        Received broken;
        if (failed.timedOut) {
            broken.failure = {net::Cause::TimedOut, {}};
        } else if (failed.systemError == ECONNRESET) {
            broken.failure = {net::Cause::Reset, {}};
        }
        return broken;
    }

    // Why the handshake (or the read that carries a late refusal) failed.
    // Without verification OpenSSL still records what it found wrong with
    // the server's certificate, but went on regardless: that is never the
    // cause then.
    TlsProblem problemOf(const StepFailure& failure) const
    {
        const long verified = SSL_get_verify_result(ssl_.get());
        if (client_->settings().verify && verified != X509_V_OK) {
            return {failureOfVerifyResult(verified), X509_verify_cert_error_string(verified),
                    PresentedChainOf(ssl_.get()), verifyDepth_};
        }
        const int reason = failure.kind == SSL_ERROR_SSL ? ERR_GET_REASON(failure.error) : 0;
        if (reason == SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED ||
            (certificateAsked_ && !client_->impl().hasCertificate)) {
            return {TlsFailure::NoClientCertificate, failure.detail()};
        }
        if (client_->impl().hasCertificate && isCertificateAlert(reason)) {
            return {TlsFailure::ClientCertificateRefused, alertWords(failure.error)};
        }
        return {TlsFailure::HandshakeRefused, failure.detail()};
    }

    std::shared_ptr<const TlsClient> client_;
    net::Socket socket_;
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl_{nullptr, &SSL_free};
    bool certificateAsked_ = false;
    int verifyDepth_ = -1;
    // An open that does not wait: its connect goes on, or (once it is
    // made) its handshake waits to write rather than to read.
    bool connecting_ = false;
    bool waitsToWrite_ = true;
};

} // namespace

std::unique_ptr<Transport> MakeTlsTransport(std::shared_ptr<const TlsClient> client)
{
    return std::make_unique<TlsTransport>(std::move(client));
}

} // namespace vaultcheck
