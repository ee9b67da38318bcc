// Why the core refuses a request or a TLS setting before anything is sent,
// in the words of the field checks' prompts (field_rules.h), which it names
// here too, in both languages. The core words them as it refuses, so they
// sit here, header only, below the core. UTF-8 in the source.
#ifndef VAULTCHECK_PROMPTS_H
#define VAULTCHECK_PROMPTS_H

#include <array>

#include "field_rules.h"
#include "language.h"

namespace vaultcheck::texts {

inline constexpr Bilingual kNotHexDigit{
    "请求报文第%1个字符不是十六进制数字（只能是0-9、A-F，可用空格或换行分隔）。",
    "Character %1 of the request is not a hex digit (only 0-9 and A-F, optionally separated by blanks or line "
    "breaks)."};
inline constexpr Bilingual kNotEncodable{"请求报文第%1个字符“%2”不能用本机字符集（%3）表示。",
                                         "Character %1 of the request, \"%2\", cannot be written in this "
                                         "machine's character set (%3)."};
inline constexpr Bilingual kOddHexDigits{"请求报文有%1个十六进制数字，是奇数个，不能组成整字节。",
                                         "The request has %1 hex digits, an odd number, which make no whole bytes."};
inline constexpr Bilingual kTlsFileUnusable{"TLS 文件“%1”不能使用：%2", "TLS file \"%1\" cannot be used: %2"};
inline constexpr Bilingual kTlsKeyNeedsPassphrase{
    "TLS 私钥“%1”有口令保护，要给出口令文件才能使用。",
    "TLS key \"%1\" is protected by a passphrase: give its passphrase file to use it."};
inline constexpr Bilingual kTlsBadServerName{
    "服务器名称“%1”不是主机名：只能有字母、数字、连字符和点，每段1到63个字符且不以连字符开头或结尾，"
    "共不超过253个字符，不能用通配符。",
    "Server name \"%1\" is not a host name: only letters, digits, hyphens and dots, each label 1 to 63 "
    "characters not starting or ending with a hyphen, at most 253 characters in all, no wildcards."};
inline constexpr Bilingual kTlsCertWithoutKey{"客户端证书和私钥要一起给出。",
                                              "The client certificate and its key go together: give both."};
inline constexpr Bilingual kTlsNotBuilt{"这个版本不支持 TLS。", "This build does not support TLS."};
inline constexpr Bilingual kTlsModuleMissing{"TLS 模块无法加载：%1", "The TLS module cannot be loaded: %1"};
// What a TLS file's refusal says when the TLS library names no reason.
inline constexpr Bilingual kTlsUnknownError{"未知的 TLS 错误", "unknown TLS error"};

// Every text above and the field checks', for the check that none lacks a
// language.
inline constexpr std::array kAllPrompts{
    kNotHexDigit,
    kNotEncodable,
    kOddHexDigits,
    kTlsFileUnusable,
    kTlsKeyNeedsPassphrase,
    kTlsBadServerName,
    kTlsCertWithoutKey,
    kTlsNotBuilt,
    kTlsModuleMissing,
    kTlsUnknownError,
    fieldrules::kNotAnInteger,
    fieldrules::kIntegerRange,
    fieldrules::kTooManyChars,
};

// Header and trailer bytes of the length set, in the field checks' style;
// %1 the length set, %2 the characters given. Only the command line fills
// them; the dialog sends NUL bytes.
inline constexpr Bilingual kHeaderTextLength{"“请填入恰好%1个字符的报文头（--header-text 有%2个）。”",
                                             "“Enter exactly %1 characters for the header (--header-text has %2).”"};
inline constexpr Bilingual kTrailerTextLength{"“请填入恰好%1个字符的报文尾（--trailer-text 有%2个）。”",
                                              "“Enter exactly %1 characters for the trailer (--trailer-text has %2).”"};

// The field-check prompts live with the field rules.
using vaultcheck::FillPlaceholders;
using fieldrules::kIntegerRange;
using fieldrules::kNotAnInteger;
using fieldrules::kTooManyChars;

} // namespace vaultcheck::texts

#endif
