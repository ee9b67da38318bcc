// Why the core refuses a request or a TLS setting before anything is sent,
// in the words of the field checks' prompts (field_rules.h), which it names
// here too. UTF-8 in the source.
#ifndef VAULTCHECK_PROMPTS_H
#define VAULTCHECK_PROMPTS_H

#include "field_rules.h"
#include "language.h"

namespace vaultcheck::texts {

inline constexpr const char* kNotHexDigit =
    "请求报文第%1个字符不是十六进制数字（只能是0-9、A-F，可用空格或换行分隔）。";
inline constexpr const char* kNotEncodable = "请求报文第%1个字符“%2”不能用本机字符集（%3）表示。";
inline constexpr const char* kOddHexDigits = "请求报文有%1个十六进制数字，是奇数个，不能组成整字节。";
inline constexpr const char* kTlsFileUnusable = "TLS 文件“%1”不能使用：%2";
inline constexpr const char* kTlsKeyNeedsPassphrase = "TLS 私钥“%1”有口令保护，要给出口令文件才能使用。";
inline constexpr const char* kTlsBadServerName =
    "服务器名称“%1”不是主机名：只能有字母、数字、连字符和点，每段1到63个字符且不以连字符开头或结尾，"
    "共不超过253个字符，不能用通配符。";
inline constexpr const char* kTlsCertWithoutKey = "客户端证书和私钥要一起给出。";
inline constexpr const char* kTlsNotBuilt = "这个版本不支持 TLS。";
inline constexpr const char* kTlsModuleMissing = "TLS 模块无法加载：%1";

// Header and trailer bytes of the length set, in the field checks' style;
// %1 the length set, %2 the characters given. Only the command line fills
// them; the dialog sends NUL bytes.
inline constexpr Bilingual kHeaderTextLength{"“请填入恰好%1个字符的报文头（--header-text 有%2个）。”",
                                             "“Enter exactly %1 characters for the header (--header-text has %2).”"};
inline constexpr Bilingual kTrailerTextLength{"“请填入恰好%1个字符的报文尾（--trailer-text 有%2个）。”",
                                              "“Enter exactly %1 characters for the trailer (--trailer-text has %2).”"};

// The field-check prompts live with the field rules.
using fieldrules::format;
using fieldrules::kIntegerRange;
using fieldrules::kNotAnInteger;
using fieldrules::kTooManyChars;

} // namespace vaultcheck::texts

#endif
