// A single exchange's reply as text: the reply as the dialog shows it,
// then, with decoding, its items as aligned label: value lines.
#ifndef VAULTCHECK_CLI_REPLY_TEXT_H
#define VAULTCHECK_CLI_REPLY_TEXT_H

#include <optional>
#include <string>

#include "exchange.h"
#include "reply_decoder.h"

namespace vaultcheck::cli {

// Empty when the result carries no reply and nothing was decoded.
std::string ReplyText(const ExchangeResult& result, const ExchangeInputs& inputs,
                      const std::optional<DecodedReply>& decoded);

} // namespace vaultcheck::cli

#endif
