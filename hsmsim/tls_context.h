// The TLS side every listener shares: the server's certificate and key, the
// protocol versions offered and, for mutual TLS, the client CA.
#ifndef HSMSIM_TLS_CONTEXT_H
#define HSMSIM_TLS_CONTEXT_H

#include <memory>
#include <optional>
#include <string>

#ifdef HSMSIM_TLS
#include <asio/ssl.hpp>
#endif

#include "server.h"

namespace hsmsim {

#ifdef HSMSIM_TLS
using TlsContext = asio::ssl::context;

// The subject of the certificate the peer presented; empty when it
// presented none.
std::string PeerSubjectOf(SSL* ssl);
#else
struct TlsContext { };
#endif

// None without tls. A file that cannot be used, or a key that needs a
// passphrase none was given for, fails here; so does tls in a build
// without TLS.
std::unique_ptr<TlsContext> TlsContextOf(const std::optional<TlsServerConfig>& tls);

} // namespace hsmsim

#endif
