// One verdict for the bytes of one reply, however they were read: by the
// single exchange, by a connection per exchange, or by a kept connection.
// The same bytes get the same outcome everywhere.
#ifndef VAULTCHECK_REPLY_JUDGE_H
#define VAULTCHECK_REPLY_JUDGE_H

#include <cstddef>
#include <string_view>

#include "command_type.h"
#include "framing.h"
#include "outcome.h"

namespace vaultcheck {

struct ReplyVerdict {
    // Reply, ReplyTooShort or ReplyIncomplete.
    Outcome outcome = Outcome::Reply;
    // Bytes of this reply among those given: the whole frame when its
    // prefix says where it ends, else all of them.
    std::size_t frame = 0;
    // The least a reply must hold: the prefix, and for RACAL its header
    // and trailer.
    std::size_t needed = 0;
    // Prefixed types: the body bytes the prefix declares and those that
    // came.
    std::size_t declared = 0;
    std::size_t arrived = 0;
};

// bytes: what came for one reply before the read ended (the frame was
// whole, the peer closed, the reply limit passed or the reply area was
// full); at least one byte. The rule: bytes that do not reach the end of
// the framing's fixed part are a reply too short; a prefix that declares
// more than came is a reply incomplete; anything else is a reply.
ReplyVerdict JudgeReply(CommandType type, framing::RacalLayout layout, std::string_view bytes);

} // namespace vaultcheck

#endif
