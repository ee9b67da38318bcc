// The words of a suite's refusals that the core gives as it reads a suite:
// why a reply pattern cannot be used, and a volatile field the commands
// file does not know. The core words them as it decides, so they sit here,
// header only, below the core.
#ifndef VAULTCHECK_SUITE_TEXTS_H
#define VAULTCHECK_SUITE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::texts::suite {

// Why the matcher refuses a pattern, one row per refusal it can give.
inline constexpr Bilingual kPatternTooLarge{"太长，或者计数或引用太大", "too long, or a count or reference too large"};
inline constexpr Bilingual kPatternsTooHeavy{"和套件中前面的正则表达式合起来太大",
                                             "too large together with the suite's patterns before it"};
inline constexpr Bilingual kBadClassName{"[[: :]] 或 [[. .]] 中的名称无效", "an invalid name in [[: :]] or [[. .]]"};
inline constexpr Bilingual kBadEscape{"转义无效，或以反斜杠结尾", "an invalid escape, or a backslash at the end"};
inline constexpr Bilingual kBadBackReference{"向后引用无效", "an invalid back reference"};
inline constexpr Bilingual kUnmatchedBracket{"方括号不成对", "unmatched [ or ]"};
inline constexpr Bilingual kUnmatchedParenthesis{
    "圆括号不成对，或重复符（* + ? {）前面没有可重复的内容",
    "unmatched ( or ), or a repeat (* + ? {) with nothing before it to repeat"};
inline constexpr Bilingual kUnmatchedBrace{"花括号不成对", "unmatched { or }"};
inline constexpr Bilingual kBadCount{"花括号中的计数无效", "an invalid count in { }"};
inline constexpr Bilingual kBadRange{"字符范围无效", "an invalid character range"};
inline constexpr Bilingual kNoMemoryToCompile{"内存不够编译它", "not enough memory to compile it"};
inline constexpr Bilingual kNothingToRepeat{"重复符（* + ? {）前面没有可重复的内容",
                                            "a repeat (* + ? {) with nothing before it to repeat"};
inline constexpr Bilingual kNoBackReferences{"不支持向后引用（\\1 这类）",
                                             "back references (such as \\1) are not supported"};
inline constexpr Bilingual kNoMemoryToMatch{"匹配所需的内存不够", "not enough memory to match"};
inline constexpr Bilingual kPatternNotValid{"无效", "not valid"};
// %1 the pattern as quoted, %2 why it is refused.
inline constexpr Bilingual kPatternRefused{"%1：%2", "%1: %2"};

// What the YAML parser says when it stops at its nesting limit.
inline constexpr Bilingual kNestedTooDeeply{"嵌套太深", "nested too deeply"};

// A volatile field no reply of its step has: %1 the field, %2 the
// command code, %3 the reply's fields.
inline constexpr Bilingual kNotAReplyField{"%1（%2 的应答字段：%3）", "%1 (%2's reply fields: %3)"};
// %1 the field, %2 the command code ("?" when none).
inline constexpr Bilingual kNoReplyFieldsKnown{"%1（命令文件不知道 %2 的应答字段）",
                                               "%1 (the commands file knows no reply fields of %2)"};

inline constexpr std::array kAll{kPatternTooLarge,  kPatternsTooHeavy,  kBadClassName,         kBadEscape,
                                 kBadBackReference, kUnmatchedBracket,  kUnmatchedParenthesis, kUnmatchedBrace,
                                 kBadCount,         kBadRange,          kNoMemoryToCompile,    kNothingToRepeat,
                                 kNoBackReferences, kNoMemoryToMatch,   kPatternNotValid,      kPatternRefused,
                                 kNotAReplyField,   kNoReplyFieldsKnown, kNestedTooDeeply};

} // namespace vaultcheck::texts::suite

#endif
