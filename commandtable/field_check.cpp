/*
 * Decides whether a value fits a field of a command's layout, and words both the field and the
 * refusal for an operator. A value goes through formRefusal first, for characters, key form and
 * length, and CheckFieldValue then holds it against the values the table lists; FitsFieldKind
 * stops after the first step. A failure becomes a FieldRefusal that already carries the
 * description of what the field takes, and DescribeRefusal later turns it into one line. Names are
 * compared in their normal form throughout, values exactly. Nothing here keeps state between
 * calls.
 */
#include "field_check.h"

#include <algorithm>

#include "field_rules.h"
#include "request_texts.h"

namespace vaultcheck {

namespace {

namespace words = texts::request;
using vaultcheck::SayFilled;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Space to tilde. Bytes of 0x80 and above fail whether char is signed (they are negative) or
// unsigned (they are past 0x7F), so UTF-8 text outside ASCII is refused.
bool prints(char c)
{
    return c >= 0x20 && c < 0x7F;
}

// True for an empty value, so emptiness has to be caught by the length checks and not by the kind.
bool allOf(std::string_view value, bool (*test)(char))
{
    return std::all_of(value.begin(), value.end(), test);
}

// Only Length looks at base: "1A" passes in base 16 and fails in base 10. formRefusal deals with
// keys and delimiters before it gets here.
bool ofKind(FieldKind kind, int base, std::string_view value)
{
    switch (kind) {
    case FieldKind::Digits:
        return allOf(value, isDigit);
    case FieldKind::Hex:
        return allOf(value, isHex);
    case FieldKind::Length:
        return allOf(value, base == 16 ? isHex : isDigit);
    case FieldKind::Chars:
    case FieldKind::Key:
    case FieldKind::Delimiter:
        break;
    }
    return allOf(value, prints);
}

std::string kindWord(const TableField& field)
{
    switch (field.kind) {
    case FieldKind::Digits:
        return std::string(Say(words::kDigitsKind));
    case FieldKind::Hex:
        return std::string(Say(words::kHexKind));
    default:
        break;
    }
    return std::string(Say(words::kCharsKind));
}

// Only digits and hex have wording of their own; other kinds are described as characters.
std::string countedWords(const TableField& field, std::size_t count)
{
    const std::string n = std::to_string(count);
    switch (field.kind) {
    case FieldKind::Digits:
        return SayFilled(words::kDigits, {n});
    case FieldKind::Hex:
        return SayFilled(words::kHex, {n});
    default:
        break;
    }
    return SayFilled(words::kChars, {n});
}

// Copies the name and words the description at once, so the refusal stays usable after the field
// is gone and keeps the language in force when it was made.
FieldRefusal refused(const TableField& field, FieldProblem problem, std::string detail = {})
{
    return FieldRefusal{field.name, problem, std::move(detail), DescribeKind(field), field.error};
}

} // namespace

// Folds ASCII letters by hand, so the result does not depend on the locale; tabs are dropped too
// and other bytes pass unchanged. "Key-Type" and "key type" both become "keytype".
std::string NormalFieldName(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        if (c == ' ' || c == '-' || c == '_' || c == '\t') {
            continue;
        }
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

bool SameFieldName(std::string_view a, std::string_view b)
{
    return NormalFieldName(a) == NormalFieldName(b);
}

// The first match wins. The pointer leads into values and does not survive a change to that list,
// such as an entry appended.
const std::string* ValueOf(const FieldValues& values, std::string_view name)
{
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const auto& value) { return SameFieldName(value.first, name); });
    return found == values.end() ? nullptr : &found->second;
}

// False when the field has no value yet, so a condition on a field that was left off does not
// hold. The name is matched forgivingly, but the value must match exactly, case included.
bool Holds(const Condition& condition, const FieldValues& values)
{
    const std::string* value = ValueOf(values, condition.field);
    return value != nullptr && std::find(condition.values.begin(), condition.values.end(), *value) != condition.values.end();
}

// Looks at the first character only; the caller must check that enough characters follow and that
// they are hex. The tag letters are not hex digits, so a tag cannot be mistaken for the start of
// an untagged key.
std::size_t KeyLengthAt(const TableField& field, std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    switch (text.front()) {
    case 'U':
    case 'X':
        // The tag itself counts: 1 + 32 here, 1 + 48 below.
        return 33;
    case 'T':
    case 'Y':
        return 49;
    default:
        break;
    }
    // A lower-case tag such as 'u' is neither a tag nor hex, so it gives 0.
    return isHex(text.front()) ? field.untagged : 0;
}

namespace {

// Why value is not of the field's kind and length, or nothing.
std::optional<FieldRefusal> formRefusal(const TableField& field, std::string_view value)
{
    if (field.kind == FieldKind::Delimiter) {
        return value == field.delimiter ? std::nullopt : std::optional(refused(field, FieldProblem::WrongKind));
    }
    if (field.kind == FieldKind::Key) {
        const std::size_t length = KeyLengthAt(field, value);
        // Untagged lengths are 16 or 32, and tagged ones 33 or 49, so a differing length means
        // there is a tag to skip before the hex check.
        const bool tagged = length != field.untagged;
        // The order matters: an empty value gives length 0 and stops here, before substr(1) could
        // throw on it.
        if (length == 0 || value.size() != length || !allOf(value.substr(tagged ? 1 : 0), isHex)) {
            return refused(field, FieldProblem::KeyForm);
        }
    } else if (!ofKind(field.kind, field.base, value)) {
        return refused(field, FieldProblem::WrongKind);
    }
    const bool fixed = field.extent == Extent::Fixed;
    // A max of 0 sets no upper bound. An UpTo value may not contain its own delimiter, since a
    // reader would stop there: with ';', the characters "AB;CD" would be read back as "AB".
    if ((fixed && value.size() != field.length) || (!fixed && value.size() < field.min) ||
        (!fixed && field.max > 0 && value.size() > field.max) ||
        (field.extent == Extent::UpTo && value.find(field.delimiter) != std::string_view::npos)) {
        return refused(field, FieldProblem::WrongLength, std::to_string(value.size()));
    }
    return std::nullopt;
}

} // namespace

bool FitsFieldKind(const TableField& field, std::string_view value)
{
    return !formRefusal(field, value);
}

const TableField* FieldNamed(const std::vector<TableField>& layout, std::string_view name)
{
    const auto found = std::find_if(layout.begin(), layout.end(),
                                    [&](const TableField& field) { return SameFieldName(field.name, name); });
    return found == layout.end() ? nullptr : &*found;
}

std::optional<FieldRefusal> CheckFieldValue(const TableField& field, std::string_view value)
{
    if (auto refusal = formRefusal(field, value)) {
        return refusal;
    }
    // An empty list allows whatever passed the form check. The comparison is exact, so a hex value
    // listed as "0A" does not admit "0a".
    if (!field.values.empty() &&
        std::none_of(field.values.begin(), field.values.end(), [&](const AllowedValue& v) { return v.value == value; })) {
        return refused(field, FieldProblem::NotAllowed, ListValues(field));
    }
    return std::nullopt;
}

// Fixed and ByTag fields are worded in full inside the switch. The other extents only set the
// opening words there and go on to have their bounds added.
std::string DescribeKind(const TableField& field)
{
    std::string kind;
    switch (field.extent) {
    case Extent::Fixed:
        if (field.kind == FieldKind::Delimiter) {
            return SayFilled(words::kDelimiter, {field.delimiter});
        }
        if (field.kind == FieldKind::Length) {
            const std::string digits(Say(field.base == 16 ? words::kHexKind : words::kDecimalDigits));
            return SayFilled(words::kLengthOf, {std::to_string(field.length), digits, field.counts});
        }
        return countedWords(field, field.length);
    case Extent::ByTag:
        return SayFilled(words::kKey, {std::to_string(field.untagged)});
    case Extent::Rest:
        kind = SayFilled(words::kToEnd, {kindWord(field)});
        break;
    case Extent::UpTo:
        kind = SayFilled(words::kUpTo, {kindWord(field), field.delimiter});
        break;
    case Extent::Counted:
        kind = SayFilled(words::kCountedBy, {kindWord(field), field.counts});
        break;
    }
    if (field.max > 0) {
        // A min of 0 is shown as 1, so min 0 and max 19 read as 1 to 19.
        return SayFilled(words::kBounds, {kind, std::to_string(std::max<std::size_t>(field.min, 1)), std::to_string(field.max)});
    }
    return field.min > 1 ? SayFilled(words::kAtLeast, {kind, std::to_string(field.min)}) : kind;
}

std::string ListValues(const TableField& field)
{
    std::string out;
    for (const AllowedValue& value : field.values) {
        out += (out.empty() ? "" : ", ") + value.value;
    }
    return out;
}

// What detail and takes hold depends on the problem: for CountMismatch, detail is the length given
// and takes the right one. For NoLayout and UnknownCommand the name is a command's code, not a
// field's.
std::string DescribeRefusal(const FieldRefusal& refusal)
{
    const std::string& name = refusal.field;
    switch (refusal.problem) {
    case FieldProblem::Missing:
        return SayFilled(words::kMissing, {name});
    case FieldProblem::Unknown:
        return SayFilled(words::kUnknown, {name, refusal.detail});
    case FieldProblem::Twice:
        return SayFilled(words::kTwice, {name});
    case FieldProblem::NotApplicable:
        return SayFilled(words::kNotApplicable, {name, refusal.detail});
    case FieldProblem::WrongKind:
        return SayFilled(words::kWrongKind, {name, refusal.takes});
    case FieldProblem::WrongLength:
        return SayFilled(words::kWrongLength, {name, refusal.takes, refusal.detail});
    case FieldProblem::KeyForm:
        return SayFilled(words::kKeyForm, {name, refusal.takes});
    case FieldProblem::NotAllowed:
        return SayFilled(words::kNotAllowed, {name, refusal.detail});
    case FieldProblem::NoDelimiter:
        return SayFilled(words::kNoDelimiter, {name, refusal.detail});
    case FieldProblem::ShortOfCount:
        return SayFilled(words::kShortOfCount, {name, refusal.detail});
    case FieldProblem::CountMismatch:
        return SayFilled(words::kCountMismatch, {name, refusal.detail, refusal.takes});
    case FieldProblem::Extra:
        return SayFilled(words::kExtra, {name, refusal.detail});
    case FieldProblem::NoLayout:
        return SayFilled(words::kNoLayout, {name});
    case FieldProblem::UnknownCommand:
        break;
    }
    return SayFilled(words::kUnknownCommand, {name});
}

} // namespace vaultcheck
