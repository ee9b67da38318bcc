// The checks the dialog's data exchange applies to its fields, without any
// GUI, so the command line applies exactly the same ones.
#ifndef VAULTCHECK_FIELD_CHECKS_H
#define VAULTCHECK_FIELD_CHECKS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vaultcheck {

inline constexpr std::int32_t kPortMin = 0;
inline constexpr std::int32_t kPortMax = 65535;
inline constexpr std::int32_t kLengthFieldMin = 0;
inline constexpr std::int32_t kLengthFieldMax = 99;
inline constexpr std::int32_t kRequestMaxChars = 2800;
// Only this many leading characters of an integer field are read.
inline constexpr std::size_t kIntegerFieldChars = 31;

// Reads an integer field: optional blanks or tabs, an optional sign, decimal
// digits, optional trailing blanks or tabs, nothing else, within the first
// 31 characters. Empty, blank and signed-zero fields are not integers; a
// value beyond 32 bits saturates (and so fails any range check later).
std::optional<std::int32_t> ReadIntegerField(std::string_view text);

// Dotted decimal IPv4 text to its four octets, first to last.
std::optional<std::array<std::uint8_t, 4>> ParseDottedAddress(std::string_view text);

} // namespace vaultcheck

#endif
