// Request framing and reply decoding over any command type, request text,
// header and trailer length and reply of 0 to 4096 bytes: no access outside
// the areas, frames and texts within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "cryptolink.h"
#include "exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 8) {
        return 0;
    }
    const auto type = static_cast<vaultcheck::CommandType>(data[0] % 3);
    // Lengths mostly in range, sometimes far outside it.
    const int32_t h = static_cast<int8_t>(data[4]);
    const int32_t t = static_cast<int8_t>(data[5]);
    const std::size_t split = (static_cast<std::size_t>(data[6]) << 8 | data[7]) % (size - 7);
    const std::string_view request(reinterpret_cast<const char*>(data + 8), split);
    const std::size_t replySize = std::min<std::size_t>(size - 8 - split, CRYPTOLINK_REPLY_MAX);

    vaultcheck::RequestFrame frame;
    if (!vaultcheck::BuildRequestFrame(type, request, h, t, frame)) {
        const auto length = static_cast<std::size_t>(frame.length);
        if (frame.length < 0 || length > frame.bytes.size()) {
            std::abort();
        }
        const vaultcheck::CommandType kind = type;
        if (kind != vaultcheck::CommandType::Trx48) {
            const std::size_t prefix = static_cast<std::size_t>(frame.bytes[0]) << 8 | frame.bytes[1];
            if (prefix + 2 != length && kind == vaultcheck::CommandType::Racal) {
                std::abort();
            }
            if (kind == vaultcheck::CommandType::Cpcc && prefix + 2 != length) {
                std::abort();
            }
        }
    }

    // The reply sits in an area of exactly its size.
    std::vector<unsigned char> reply(data + 8 + split, data + 8 + split + replySize);
    const auto n = static_cast<int32_t>(reply.size());
    const auto text = vaultcheck::BuildReplyText(type, reply.data(), n, h, t);
    if (text.text.size() > 2 * reply.size()) {
        std::abort();
    }
    if (!text.complete && text.text.size() != 2 * reply.size()) {
        std::abort();
    }
    return 0;
}
