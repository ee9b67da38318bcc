// The three message framings, named once for the exchange core, the command
// line, the stand-in HSM and the tests.
#ifndef VAULTCHECK_COMMAND_TYPE_H
#define VAULTCHECK_COMMAND_TYPE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vaultcheck {

// Numbered from 0 in this order, so that a fuzzer or a table of cases may
// pick one by number.
enum class CommandType : std::int32_t { Trx48 = 0, Racal = 1, Cpcc = 2 };

struct CommandTypeName {
    CommandType type;
    std::string_view upper; // as logs and reports show it
    std::string_view lower; // as the command line takes it
};

inline constexpr std::array<CommandTypeName, 3> kCommandTypeNames{{
    {CommandType::Trx48, "TRX48", "trx48"},
    {CommandType::Racal, "RACAL", "racal"},
    {CommandType::Cpcc, "CPCC", "cpcc"},
}};

constexpr std::string_view NameOf(CommandType type)
{
    for (const auto& entry : kCommandTypeNames) {
        if (entry.type == type) {
            return entry.upper;
        }
    }
    return "?";
}

// Either spelling, any case.
constexpr std::optional<CommandType> CommandTypeNamed(std::string_view name)
{
    for (const auto& entry : kCommandTypeNames) {
        if (name.size() != entry.lower.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            same = c == entry.lower[i];
        }
        if (same) {
            return entry.type;
        }
    }
    return std::nullopt;
}

// Framing of requests and replies carries a 2-byte big-endian length prefix
// for every type but TRX48.
inline constexpr int kLengthPrefixBytes = 2;

constexpr bool HasLengthPrefix(CommandType type)
{
    return type != CommandType::Trx48;
}

} // namespace vaultcheck

#endif
