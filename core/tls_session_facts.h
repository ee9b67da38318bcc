// The facts of an established TLS session as a trace reports them.
#ifndef VAULTCHECK_TLS_SESSION_FACTS_H
#define VAULTCHECK_TLS_SESSION_FACTS_H

#include <openssl/ssl.h>

#include <vector>

#include "exchange_trace.h"
#include "tls_failure.h"

namespace vaultcheck {

TlsSessionFacts SessionFactsOf(const SSL* ssl);

// The chain the peer presented, its own certificate first; empty before
// it sent one.
std::vector<PresentedCertificate> PresentedChainOf(const SSL* ssl);

} // namespace vaultcheck

#endif
