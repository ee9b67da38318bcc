// The items of a decoded RACAL reply as both front ends show them, in both
// languages.
#ifndef VAULTCHECK_DECODE_TEXTS_H
#define VAULTCHECK_DECODE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::texts::decode {

inline constexpr Bilingual kHeader{"消息头", "header"};
inline constexpr Bilingual kResponseCode{"响应码", "response code"};
inline constexpr Bilingual kAnswers{"对应命令%1", "answers %1"};
inline constexpr Bilingual kDoesNotAnswer{"不对应命令%1（应为%2）", "does not answer %1 (expected %2)"};
inline constexpr Bilingual kErrorCode{"错误码", "error code"};
inline constexpr Bilingual kUnknownError{"未知错误码", "unknown error code"};
inline constexpr Bilingual kTooShort{"应答太短，没有响应码", "the reply is too short for a response code"};
// %1 the length that fits, %2 the one set
inline constexpr Bilingual kHeaderHint{"应答符合%1个字符的消息头；当前设为%2",
                                       "the reply fits a header of %1 characters; it is set to %2"};
inline constexpr Bilingual kHeaderLength{"消息头长度", "header length"};
inline constexpr Bilingual kNoErrorCode{"应答太短，没有错误码", "the reply ends before its error code"};
// %1 what came, %2 its length, %3 the layout's
inline constexpr Bilingual kCutValue{"%1（不完整：只有%2个字符，应为%3个）", "%1  (cut: %2 of %3 characters)"};
inline constexpr Bilingual kReplyLength{"应答长度", "reply length"};
// %1 characters lacking
inline constexpr Bilingual kShortBy{"比格式要求少%1个字符", "short of its layout by %1 characters"};
// %1 the fields after the end
inline constexpr Bilingual kMissing{"；缺少：%1", "; missing: %1"};
// %1 the field the reply ends inside
inline constexpr Bilingual kCut{"；不完整：%1", "; cut: %1"};
// %1 bytes that do not print, as hex digits
inline constexpr Bilingual kHex{"%1（十六进制）", "%1 (hex)"};

inline constexpr std::array kAll{
    kHeader,       kResponseCode, kAnswers,  kDoesNotAnswer, kErrorCode, kUnknownError, kTooShort, kHeaderHint,
    kHeaderLength, kNoErrorCode,  kCutValue, kReplyLength,   kShortBy,   kMissing,      kCut,      kHex};

} // namespace vaultcheck::texts::decode

#endif
