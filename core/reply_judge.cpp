/*
 * Measures a reply's bytes against its framing; without a length prefix they all form one frame
 * and the outcome stays Reply.
 */
#include "reply_judge.h"

#include <algorithm>

namespace vaultcheck {

ReplyVerdict JudgeReply(CommandType type, framing::RacalLayout layout, std::string_view bytes)
{
    ReplyVerdict verdict;
    verdict.needed = framing::FixedPartOf(type, layout);
    verdict.frame = bytes.size();
    if (!HasLengthPrefix(type)) {
        return verdict;
    }
    if (bytes.size() < framing::kPrefixBytes) {
        verdict.outcome = Outcome::ReplyTooShort;
        return verdict;
    }
    verdict.declared = framing::ReadPrefix(reinterpret_cast<const unsigned char*>(bytes.data()));
    verdict.arrived = bytes.size() - framing::kPrefixBytes;
    const std::size_t whole = framing::kPrefixBytes + verdict.declared;
    // Bytes past the declared end are not counted: a prefix declaring 10 makes a frame of 12 even
    // if 15 came.
    verdict.frame = std::min(bytes.size(), whole);
    // Tested first, so a reply both too short and incomplete is too short.
    if (verdict.frame < verdict.needed) {
        verdict.outcome = Outcome::ReplyTooShort;
    } else if (bytes.size() < whole) {
        verdict.outcome = Outcome::ReplyIncomplete;
    }
    return verdict;
}

} // namespace vaultcheck
