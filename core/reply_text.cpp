/*
 * Turns the raw bytes of a reply into the text to show. The command type decides how much framing
 * must be present and is cut off, and whether the rest appears as hex or as characters. A reply
 * that cannot be cut by its framing is shown whole in hex and marked as not complete.
 */
#include "reply_text.h"

#include <algorithm>
#include <cstring>

#include "exchange_fields.h"
#include "field_rules.h"
#include "framing.h"

namespace vaultcheck {

namespace {

constexpr auto kPrefixBytes = static_cast<std::int32_t>(framing::kPrefixBytes);

std::string hexOf(const unsigned char* bytes, std::int32_t count)
{
    return HexText({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::max(count, 0))});
}

} // namespace

ReplyText BuildReplyText(CommandType type, const unsigned char* reply, std::int32_t n, std::int32_t h, std::int32_t t)
{
    ReplyText out;
    // For RACAL with a header of 4 and a trailer of 1 this is 2 + 4 + 1 = 7.
    out.needed = type == CommandType::Trx48 ? 0 : type == CommandType::Cpcc ? kPrefixBytes : kPrefixBytes + h + t;
    // Lengths the fields cannot hold give no framing to cut by: show it raw.
    const bool framable = type != CommandType::Racal ||
        (!fieldrules::CheckRange(h, 0, kLengthFieldMax) && !fieldrules::CheckRange(t, 0, kLengthFieldMax));
    if (!framable || n < out.needed) {
        out.complete = false;
        out.text = hexOf(reply, n);
        return out;
    }
    switch (type) {
    case CommandType::Trx48:
        out.text = hexOf(reply, n);
        break;
    case CommandType::Cpcc:
        out.text = hexOf(reply + kPrefixBytes, n - kPrefixBytes);
        break;
    case CommandType::Racal: {
        const unsigned char* body = reply + kPrefixBytes + h;
        // Cannot be negative, as a reply shorter than needed has already returned.
        const auto size = static_cast<std::size_t>(n - out.needed);
        const void* zero = std::memchr(body, 0, size);
        const std::size_t shown =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - body) : size;
        out.text.assign(reinterpret_cast<const char*>(body), shown);
        // The zero byte itself is counted: a body of 10 with its first zero at index 6 shows 6
        // characters and hides 4.
        out.hidden = size - shown;
        break;
    }
    }
    return out;
}

} // namespace vaultcheck
