#include "header_sequence.h"

#include <cstring>

#include "framing.h"

namespace vaultcheck {

std::string SequenceHeader(std::uint64_t count, std::size_t width)
{
    std::string header(width, '0');
    // Digits from the right; what does not fit the width is the wrap.
    for (std::size_t i = width; i > 0 && count > 0; --i) {
        header[i - 1] = static_cast<char>('0' + count % 10);
        count /= 10;
    }
    return header;
}

void OverwriteHeader(unsigned char* frame, std::string_view header)
{
    std::memcpy(frame + framing::kPrefixBytes, header.data(), header.size());
}

} // namespace vaultcheck
