// The facts of an established TLS session as a trace reports them.
#ifndef VAULTCHECK_TLS_SESSION_FACTS_H
#define VAULTCHECK_TLS_SESSION_FACTS_H

#include <openssl/ssl.h>

#include "exchange_trace.h"

namespace vaultcheck {

TlsSessionFacts SessionFactsOf(const SSL* ssl);

} // namespace vaultcheck

#endif
