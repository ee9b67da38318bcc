// RACAL headers that number the requests, so that each reply can be told
// apart by the header it echoes: the n-th request's header is n in
// decimal, zero-padded to the header length, wrapping at that width.
#ifndef VAULTCHECK_HEADER_SEQUENCE_H
#define VAULTCHECK_HEADER_SEQUENCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vaultcheck {

// count modulo 10^width in width decimal digits; empty for width 0. Widths
// of 20 and more hold every 64-bit count and never wrap.
std::string SequenceHeader(std::uint64_t count, std::size_t width);

// Writes header over the header bytes of a framed RACAL request (after its
// 2-byte length prefix); header.size() must be the header length.
void OverwriteHeader(unsigned char* frame, std::string_view header);

} // namespace vaultcheck

#endif
