#include "tls_test_peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// How long one wait lasts before the peer looks whether it is to stop.
constexpr int kStopCheckMs = 20;

bool waitFor(int fd, short events)
{
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, kStopCheckMs) > 0;
}

bool sendAll(int fd, const unsigned char* data, std::size_t size, const std::atomic<bool>& stopping)
{
    std::size_t done = 0;
    while (done < size && !stopping) {
        const ssize_t sent = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            waitFor(fd, POLLOUT);
        }
    }
    return done == size;
}

// What the session has written so far (it writes into memory), taken out.
std::vector<unsigned char> takeOutput(SSL* ssl)
{
    std::vector<unsigned char> out;
    unsigned char chunk[4096];
    int n = 0;
    while ((n = BIO_read(SSL_get_wbio(ssl), chunk, sizeof chunk)) > 0) {
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

// What a script that sends its records in one write puts on the wire: the
// reply in records of recordBytes, or its first recordBytes and then a
// record that does not authenticate; nothing when a write failed.
std::optional<std::vector<unsigned char>> recordsAtOnce(SSL* ssl, const TlsPeerScript& script)
{
    const std::size_t size = std::max<std::size_t>(script.recordBytes, 1);
    const bool forge = script.action == TlsPeerScript::Action::ForgedRecordWithin;
    const std::size_t end = forge ? std::min(size, script.reply.size()) : script.reply.size();
    for (std::size_t at = 0; at < end; at += size) {
        const int piece = static_cast<int>(std::min(size, end - at));
        if (SSL_write(ssl, script.reply.data() + at, piece) <= 0) {
            return std::nullopt;
        }
    }
    std::vector<unsigned char> out = takeOutput(ssl);
    if (forge) {
        // Application data, TLS 1.2 on the wire, five bytes of no cipher.
        const unsigned char forged[] = {0x17, 0x03, 0x03, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o'};
        out.insert(out.end(), std::begin(forged), std::end(forged));
    }
    return out;
}

// Runs a step of the session, putting what it writes on the socket, until
// it completes; false if it failed or the peer is stopping.
template <typename Step> bool untilDone(SSL* ssl, int fd, const std::atomic<bool>& stopping, Step step)
{
    while (!stopping) {
        const int result = step();
        const std::vector<unsigned char> out = takeOutput(ssl);
        if (!sendAll(fd, out.data(), out.size(), stopping)) {
            return false;
        }
        if (result > 0) {
            return true;
        }
        if (SSL_get_error(ssl, result) != SSL_ERROR_WANT_READ) {
            return false;
        }
        waitFor(fd, POLLIN);
    }
    return false;
}

} // namespace

void TlsTestPeer::FreeContext::operator()(ssl_ctx_st* context) const
{
    SSL_CTX_free(context);
}

TlsTestPeer::TlsTestPeer(const std::string& certFile, const std::string& keyFile, TlsPeerScript script)
    : script_(std::move(script)), context_(SSL_CTX_new(TLS_server_method()))
{
    if (!context_ || SSL_CTX_use_certificate_chain_file(context_.get(), certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("TLS test peer: certificate or key " + certFile);
    }
    // Nothing but what the script says after the handshake.
    SSL_CTX_set_num_tickets(context_.get(), 0);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("TLS test peer: listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

TlsTestPeer::~TlsTestPeer()
{
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

void TlsTestPeer::serve()
{
    while (!stopping_) {
        if (!waitFor(listener_, POLLIN)) {
            continue;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            handle(fd);
            ::close(fd);
        }
    }
}

void TlsTestPeer::handle(int fd)
{
    SSL* ssl = SSL_new(context_.get());
    BIO* in = BIO_new_socket(fd, BIO_NOCLOSE);
    SSL_set_bio(ssl, in, BIO_new(BIO_s_mem()));
    if (!untilDone(ssl, fd, stopping_, [ssl] { return SSL_accept(ssl); })) {
        SSL_free(ssl);
        return;
    }
    if (script_.action == TlsPeerScript::Action::CloseAfterHandshake) {
        SSL_shutdown(ssl);
        const std::vector<unsigned char> out = takeOutput(ssl);
        sendAll(fd, out.data(), out.size(), stopping_);
        SSL_free(ssl);
        return;
    }
    unsigned char request[4096];
    if (!untilDone(ssl, fd, stopping_, [&] { return SSL_read(ssl, request, sizeof request); })) {
        SSL_free(ssl);
        return;
    }
    if (script_.action == TlsPeerScript::Action::RecordsAtOnce ||
        script_.action == TlsPeerScript::Action::ForgedRecordWithin) {
        if (const auto out = recordsAtOnce(ssl, script_)) {
            sendAll(fd, out->data(), out->size(), stopping_);
        }
        // Held open until the client closes: a close of ours would also
        // wake a client that waits on the socket.
        while (!stopping_ && !waitFor(fd, POLLIN)) {
        }
        SSL_free(ssl);
        return;
    }
    if (SSL_write(ssl, script_.reply.data(), static_cast<int>(script_.reply.size())) > 0) {
        const std::vector<unsigned char> record = takeOutput(ssl);
        for (std::size_t i = 0; i < record.size() && !stopping_; ++i) {
            std::this_thread::sleep_for(script_.pace);
            if (!sendAll(fd, &record[i], 1, stopping_)) {
                break;
            }
        }
    }
    SSL_free(ssl);
}

} // namespace testsupport
