// The words for a result whose cause is known: a connect, send or read
// that failed for a reason the system gave, and replies whose bytes say
// the port speaks another framing or TLS. The words of MessageOf stay the
// start of each Chinese text, so the message without a cause reads as it
// always has.
#ifndef VAULTCHECK_CAUSE_MESSAGES_H
#define VAULTCHECK_CAUSE_MESSAGES_H

#include <optional>
#include <string>
#include <string_view>

#include "exchange.h"
#include "failure_cause.h" // CauseNameOf, the cause's stable name beside its words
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

// The one message of a result wherever it is shown (a single exchange, a
// suite's step in text, JSON and JUnit): with its target, cause and the
// limit that ran out when they are known, else MessageOf's.
std::string ExchangeMessage(const ExchangeResult& result, Language language);

// A load run's failures of one outcome and cause in the single exchange's
// words: the target, the cause and, for a time-out, the limit that ran
// out. Empty where the cause is none of the system's nor closed (TLS's
// causes and the load run's own are named by their cause alone).
std::string LoadFailureMessage(Outcome outcome, std::string_view cause, const std::string& target,
                               const ExchangeLimits& limits, bool overTls, Language language);

} // namespace vaultcheck

#endif
