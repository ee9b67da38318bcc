// A single exchange's result as one JSON object: the outcome, where it
// went, what the trace found, every byte of the reply and, with decoding,
// its items.
#ifndef VAULTCHECK_CLI_REPLY_JSON_H
#define VAULTCHECK_CLI_REPLY_JSON_H

#include <optional>
#include <string>

#include "exchange.h"
#include "reply_decoder.h"

namespace vaultcheck::cli {

// status: the exit status the run ends with; unexpected: why the reply
// missed its expectations, or empty. One line, invalid UTF-8 from the HSM
// as U+FFFD rather than a broken document.
std::string ReplyJson(const ExchangeResult& result, const ExchangeInputs& inputs, int status,
                      const std::optional<DecodedReply>& decoded, const std::string& unexpected);

} // namespace vaultcheck::cli

#endif
