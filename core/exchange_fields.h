// The program's fields, once: which the dialog exchanges, in which order,
// and what range or length each must keep. The dialog's data exchange and
// the command line both walk this table with the field rules
// (common/field_rules.h).
#ifndef VAULTCHECK_EXCHANGE_FIELDS_H
#define VAULTCHECK_EXCHANGE_FIELDS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "field_rules.h"
#include "wire_limits.h"

namespace vaultcheck {

enum class Field { Address, Port, Request, Result, CommandType, HeaderLength, TrailerLength };

enum class FieldCheck {
    None,         // exchanged as it is
    IntegerRange, // read as an integer field, then low <= value <= high
    MaxChars,     // at most high characters
};

struct FieldRule {
    Field field;
    FieldCheck check;
    std::int32_t low;
    std::int32_t high;
};

// In the order the dialog exchanges them, which is the order of checks.
inline constexpr std::array kExchangeFields{
    FieldRule{Field::Address, FieldCheck::None, 0, 0},
    FieldRule{Field::Port, FieldCheck::IntegerRange, kPortLeast, kPortMost},
    FieldRule{Field::Request, FieldCheck::MaxChars, 0, 2800},
    // Every later exchange reads the read-only result box back.
    FieldRule{Field::Result, FieldCheck::MaxChars, 0, 2800},
    FieldRule{Field::CommandType, FieldCheck::None, 0, 0},
    FieldRule{Field::HeaderLength, FieldCheck::IntegerRange, kFrameLengthLeast, kFrameLengthMost},
    FieldRule{Field::TrailerLength, FieldCheck::IntegerRange, kFrameLengthLeast, kFrameLengthMost},
};

constexpr const FieldRule& RuleOf(Field field)
{
    for (const FieldRule& rule : kExchangeFields) {
        if (rule.field == field) {
            return rule;
        }
    }
    return kExchangeFields.front();
}

inline constexpr std::int32_t kRequestMaxChars = RuleOf(Field::Request).high;
inline constexpr std::int32_t kLengthFieldMax = RuleOf(Field::HeaderLength).high;
static_assert(RuleOf(Field::TrailerLength).high == kLengthFieldMax, "the frame area allows for equal limits");

// Dotted decimal IPv4 text to its four octets, first to last.
std::optional<std::array<std::uint8_t, 4>> ParseDottedAddress(std::string_view text);

} // namespace vaultcheck

#endif
