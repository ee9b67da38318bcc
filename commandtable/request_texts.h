// Why a request does not fit its command's layout, and what a field takes,
// in both languages. The builder, the parser, the command line and the
// dialog all say it in these words.
#ifndef VAULTCHECK_REQUEST_TEXTS_H
#define VAULTCHECK_REQUEST_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::texts::request {

// Refusals: %1 is the field's name.
inline constexpr Bilingual kMissing{"%1：必填字段，未给出", "%1: required, and not given"};
inline constexpr Bilingual kUnknown{"%1：命令 %2 没有这个字段", "%1: command %2 has no such field"};
inline constexpr Bilingual kTwice{"%1：给出了两次", "%1: given twice"};
inline constexpr Bilingual kNotApplicable{"%1：此处不属于本请求（只在 %2 时才有）", "%1: not part of this request (only when %2)"};
inline constexpr Bilingual kWrongKind{"%1：应为%2", "%1: must be %2"};
inline constexpr Bilingual kWrongLength{"%1：应为%2，却有 %3 个字符", "%1: must be %2, and has %3 characters"};
inline constexpr Bilingual kKeyForm{"%1：不是任何一种密钥形式（%2）", "%1: not a key in one of the key forms (%2)"};
inline constexpr Bilingual kNotAllowed{"%1：必须是 %2 之一", "%1: must be one of %2"};
inline constexpr Bilingual kNoDelimiter{"%1：后面缺少结束它的分隔符“%2”", "%1: the delimiter \"%2\" that ends it is missing"};
inline constexpr Bilingual kShortOfCount{"%1：比长度字段所说的少（应为 %2 个字符）",
                                         "%1: shorter than its length field says (%2 characters)"};
inline constexpr Bilingual kCountMismatch{"%1：给出 %2，而它计数的字段有 %3 个字符",
                                          "%1: says %2, and the field it counts has %3 characters"};
inline constexpr Bilingual kExtra{"%1：请求格式结束后还有字符（%2）", "%1: characters follow the end of the layout (%2)"};
inline constexpr Bilingual kNoLayout{"%1：命令表中没有该命令的请求格式", "%1: the commands file has no request layout for it"};
inline constexpr Bilingual kUnknownCommand{"%1：命令表中没有这个命令", "%1: not a command of the commands file"};
inline constexpr Bilingual kRequestEnds{"（请求结束）", "(the request's end)"};
inline constexpr Bilingual kConditionIs{"%1 为 %2", "%1 is %2"};
inline constexpr Bilingual kOr{" 或 ", " or "};

// What a field takes: %1 a count.
inline constexpr Bilingual kDigits{"%1 位数字", "%1 digits"};
inline constexpr Bilingual kHex{"%1 位十六进制数", "%1 hex digits"};
inline constexpr Bilingual kChars{"%1 个字符", "%1 characters"};
inline constexpr Bilingual kDigitsKind{"数字", "digits"};
inline constexpr Bilingual kHexKind{"十六进制数", "hex digits"};
inline constexpr Bilingual kCharsKind{"字符", "characters"};
inline constexpr Bilingual kKey{"密钥：%1 位十六进制数，或 U/X 加 32 位、T/Y 加 48 位十六进制数",
                                "a key: %1 hex digits, or U/X + 32 or T/Y + 48 hex digits"};
inline constexpr Bilingual kDelimiter{"分隔符“%1”", "the delimiter \"%1\""};
inline constexpr Bilingual kLengthOf{"%1 位%2，为 %3 的字符数", "%1 %2 counting the characters of %3"};
inline constexpr Bilingual kDecimalDigits{"数字", "digits"};
inline constexpr Bilingual kUpTo{"%1，直到“%2”", "%1 up to \"%2\""};
inline constexpr Bilingual kToEnd{"%1，直到末尾", "%1 to the end"};
inline constexpr Bilingual kCountedBy{"%1，长度由 %2 给出", "%1, as many as %2 says"};
inline constexpr Bilingual kBounds{"%1（%2 到 %3 个）", "%1 (%2 to %3)"};
inline constexpr Bilingual kAtLeast{"%1（至少 %2 个）", "%1 (at least %2)"};

inline constexpr std::array kAll{kMissing,     kUnknown,       kTwice,      kNotApplicable, kWrongKind,
                                 kWrongLength, kKeyForm,       kNotAllowed, kNoDelimiter,   kShortOfCount,
                                 kCountMismatch, kExtra,       kNoLayout,   kUnknownCommand, kRequestEnds,
                                 kConditionIs, kOr,            kDigits,     kHex,           kChars,
                                 kDigitsKind,  kHexKind,       kCharsKind,  kKey,           kDelimiter,
                                 kLengthOf,    kDecimalDigits, kUpTo,       kToEnd,         kCountedBy,
                                 kBounds,      kAtLeast};

} // namespace vaultcheck::texts::request

#endif
