// A reply as the front ends show it: hex for TRX48 and CPCC, the RACAL
// body as text, cut by the framing the reply was sent with.
#ifndef VAULTCHECK_REPLY_TEXT_H
#define VAULTCHECK_REPLY_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command_type.h"
#include "hex_text.h"

namespace vaultcheck {

struct ReplyText {
    // False when the reply is shorter than its framing; text is then the
    // whole raw reply in hex.
    bool complete = true;
    std::string text;
    // The least reply length the framing needs.
    std::int32_t needed = 0;
    // RACAL: bytes of the body from its first zero byte on, which the text
    // leaves out as the dialog shows it.
    std::size_t hidden = 0;
};

// The reply text of the n bytes at reply: hex for TRX48 and CPCC (without
// the CPCC prefix), the RACAL body up to its first zero byte.
ReplyText BuildReplyText(CommandType type, const unsigned char* reply, std::int32_t n, std::int32_t h, std::int32_t t);

} // namespace vaultcheck

#endif
