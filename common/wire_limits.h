// The numbers every side of the wire agrees on: where vaultcheck looks for
// the HSM and how long a RACAL frame's header is unless told otherwise
// (hsmsim's TRX48 listener and its frames match, so the two meet as they
// start), the ports there are, the lengths a header or trailer may take and
// the longest time limit. Header only: cryptolink, built on its own too,
// reads it as well.
#ifndef VAULTCHECK_WIRE_LIMITS_H
#define VAULTCHECK_WIRE_LIMITS_H

#include <cstdint>
#include <limits>

namespace vaultcheck {

inline constexpr std::int32_t kDefaultPort = 6666;
inline constexpr std::int32_t kDefaultHeaderLength = 8;

inline constexpr std::int32_t kPortLeast = 0;
inline constexpr std::int32_t kPortMost = 65535;

// A RACAL header or trailer, in bytes.
inline constexpr std::int32_t kFrameLengthLeast = 0;
inline constexpr std::int32_t kFrameLengthMost = 99;

// A reply or connect limit, in seconds: 0 waits as long as the system
// does; the longest still fits the library's milliseconds in 32 bits.
inline constexpr std::int32_t kTimeLimitMostSeconds = 2000000;
static_assert(std::int64_t{kTimeLimitMostSeconds} * 1000 <= std::numeric_limits<std::int32_t>::max(),
              "the longest limit fits in milliseconds");

} // namespace vaultcheck

#endif
