// The checks every reader of a command's layout shares: field names matched
// the forgiving way, what a value of each kind may hold, a key's length by
// its tag, and the words that tell an operator what a field takes.
#ifndef VAULTCHECK_FIELD_CHECK_H
#define VAULTCHECK_FIELD_CHECK_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_table.h"

namespace vaultcheck {

// A field's name as given and its value, in the order they stand.
using FieldValues = std::vector<std::pair<std::string, std::string>>;

// The name with case, spaces, hyphens and underscores set aside, so that
// "PIN block", "pin_block" and "pin-block" name one field.
std::string NormalFieldName(std::string_view name);
bool SameFieldName(std::string_view a, std::string_view b);

// The value given for name, if any.
const std::string* ValueOf(const FieldValues& values, std::string_view name);

// Whether the condition holds of the values so far.
bool Holds(const Condition& condition, const FieldValues& values);

// The characters of a key that starts text: by its tag (U, X: 32 hex; T,
// Y: 48), else the field's untagged length; 0 when text cannot start one.
std::size_t KeyLengthAt(const TableField& field, std::string_view text);

// How a value can fail its field.
enum class FieldProblem {
    Missing,       // required and not given
    Unknown,       // no field of that name
    Twice,         // given twice
    NotApplicable, // given where its condition does not hold
    WrongKind,     // a character the kind does not take
    WrongLength,   // too few or too many characters
    KeyForm,       // not one of the key forms
    NotAllowed,    // not one of the values the table lists
    NoDelimiter,   // the delimiter that ends it does not follow
    ShortOfCount,  // fewer characters than its length field says
    CountMismatch, // a length given that is not the counted field's
    Extra,         // characters after the layout's end
    NoLayout,      // the table has no request layout for the command
    UnknownCommand,
};

// A request that does not fit its layout: the field named, what is wrong,
// what the field takes, and what an HSM answers to it.
struct FieldRefusal {
    std::string field;
    FieldProblem problem = FieldProblem::Missing;
    std::string detail; // what the problem needs: a length seen, a delimiter, a condition
    std::string takes;  // what the field takes, in the process's language
    std::string errorCode;
};

// The refusal as one line in the process's language, the field first.
std::string DescribeRefusal(const FieldRefusal& refusal);

// Why value does not fit field (kind, length, key form, allowed values),
// or nothing when it does. A Length field is checked as its digits.
std::optional<FieldRefusal> CheckFieldValue(const TableField& field, std::string_view value);

// Whether value is of the field's kind and length (and, a key, of a key
// form), whatever the values the table lists: what a field an HSM fills
// anew each time is held to.
bool FitsFieldKind(const TableField& field, std::string_view value);

// What the field takes, in the process's language: "2 digits", "a key:
// 16 hex, U/X + 32 hex or T/Y + 48 hex", "digits up to ';' (1 to 19)".
std::string DescribeKind(const TableField& field);
// The allowed values as "01, 03, 05, 47", or empty.
std::string ListValues(const TableField& field);

} // namespace vaultcheck

#endif
