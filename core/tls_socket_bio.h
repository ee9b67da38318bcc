// The TLS session's way onto its socket: a socket BIO as SSL_set_fd makes
// one, except that a write to a peer that has gone fails instead of
// raising SIGPIPE, which would end a program that does not ignore it.
#ifndef VAULTCHECK_TLS_SOCKET_BIO_H
#define VAULTCHECK_TLS_SOCKET_BIO_H

#include <openssl/ssl.h>

namespace vaultcheck {

// Sets the session's reads and writes on the descriptor, which it does not
// close; false if no BIO could be made.
bool SetSessionSocket(SSL* ssl, int fd);

} // namespace vaultcheck

#endif
