// The rules for a dialog's fields, without any GUI: how an integer field is
// read, the range and length checks, and the prompts they show. The dialog
// layer's data exchange and the command line both run these, so a field is
// refused the same way wherever it is typed.
#ifndef FIELDRULES_FIELD_RULES_H
#define FIELDRULES_FIELD_RULES_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fill_placeholders.h"
#include "language.h"

namespace fieldrules {

// The field checks' prompts, curly quotes included; the checks below word
// them in the process's language (the dialog's is always Chinese).
inline constexpr vaultcheck::Bilingual kNotAnInteger{"请键入一个整数。", "Enter an integer."};
inline constexpr vaultcheck::Bilingual kIntegerRange{"“请填入一个在%1和%2之间的整数。”",
                                                     "Enter an integer from %1 to %2."};
inline constexpr vaultcheck::Bilingual kTooManyChars{"“请填入不多于%1个的字符。”",
                                                     "Enter no more than %1 characters."};

// Only this many leading characters of an integer field are read.
inline constexpr std::size_t kIntegerFieldChars = 31;

// A field that failed its check, with the prompt to show.
struct Refusal {
    std::string prompt;
    bool operator==(const Refusal&) const = default;
};

// Reads an integer field: optional blanks or tabs, an optional sign, decimal
// digits, optional trailing blanks or tabs, nothing else, within the first
// 31 characters. Empty, blank and signed-zero fields are not integers; a
// value beyond 32 bits saturates (and so fails any range check later).
std::optional<std::int32_t> ReadIntegerField(std::string_view text);

// The integer in text if it reads and lies in [low, high], else the prompt.
std::variant<std::int32_t, Refusal> CheckIntegerField(std::string_view text, std::int32_t low, std::int32_t high);
std::optional<Refusal> CheckRange(std::int32_t value, std::int32_t low, std::int32_t high);
std::optional<Refusal> CheckMaxChars(std::size_t count, std::size_t maxChars);

} // namespace fieldrules

#endif
