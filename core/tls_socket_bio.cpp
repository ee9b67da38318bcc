/*
 * Builds a socket BIO that borrows OpenSSL's own read, control, create and destroy steps, swaps in
 * a send with MSG_NOSIGNAL for the write, and hands it to an SSL session.
 */
#include "tls_socket_bio.h"

#include <openssl/bio.h>
#include <sys/socket.h>

namespace vaultcheck {

namespace {

int writeWithoutSigpipe(BIO* bio, const char* data, int size)
{
    BIO_clear_retry_flags(bio);
    int fd = -1;
    BIO_get_fd(bio, &fd);
    const auto sent = static_cast<int>(::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL));
    // The retry flag makes SSL_get_error report SSL_ERROR_WANT_WRITE, on which TlsTransport's
    // untilDone waits for the socket and runs the step again. Without it a full send buffer would
    // look like a broken connection.
    if (sent <= 0 && BIO_sock_should_retry(sent)) {
        BIO_set_retry_write(bio);
    }
    return sent;
}

// The socket BIO's own steps but for the write, made once for the process.
const BIO_METHOD* socketWithoutSigpipe()
{
    static BIO_METHOD* const method = [] {
        const BIO_METHOD* socket = BIO_s_socket();
        BIO_METHOD* made = BIO_meth_new(BIO_TYPE_SOCKET, "socket without SIGPIPE");
        if (made != nullptr) {
            BIO_meth_set_write(made, &writeWithoutSigpipe);
            BIO_meth_set_read(made, BIO_meth_get_read(socket));
            BIO_meth_set_puts(made, BIO_meth_get_puts(socket));
            BIO_meth_set_ctrl(made, BIO_meth_get_ctrl(socket));
            BIO_meth_set_create(made, BIO_meth_get_create(socket));
            BIO_meth_set_destroy(made, BIO_meth_get_destroy(socket));
        }
        return made;
    }();
    return method;
}

} // namespace

bool SetSessionSocket(SSL* ssl, int fd)
{
    const BIO_METHOD* method = socketWithoutSigpipe();
    BIO* bio = method != nullptr ? BIO_new(method) : nullptr;
    if (bio == nullptr) {
        return false;
    }
    // BIO_NOCLOSE leaves the descriptor with the caller: TlsTransport frees the session first and
    // then closes its own socket.
    BIO_set_fd(bio, fd, BIO_NOCLOSE);
    // The session owns the BIO from here, for both directions.
    SSL_set_bio(ssl, bio, bio);
    return true;
}

} // namespace vaultcheck
