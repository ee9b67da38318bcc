// The words for a result whose cause is known: a connect, send or read
// that failed for a reason the system gave, and replies whose bytes say
// the port speaks another framing or TLS. The words of MessageOf stay the
// start of each Chinese text, so the message without a cause reads as it
// always has.
#ifndef VAULTCHECK_CAUSE_MESSAGES_H
#define VAULTCHECK_CAUSE_MESSAGES_H

#include <optional>
#include <string>

#include "exchange.h"
#include "language.h"

namespace vaultcheck {

struct CauseMessage {
    std::string zh;
    std::string en;

    Bilingual pair() const { return {zh, en}; }
};

// The cause's words, as in "cannot connect to the HSM at H:P: <cause>".
CauseMessage CauseWords(const cryptolink::net::Failure& failure, std::chrono::milliseconds waited);

// Nothing when the result has no cause or hint to tell.
std::optional<CauseMessage> CauseMessageOf(const ExchangeResult& result, bool overTls);

} // namespace vaultcheck

#endif
