// The items of a decoded reply, named in Chinese and in English; the
// decoder picks by the locale.
#ifndef VAULTCHECK_DECODE_LABELS_H
#define VAULTCHECK_DECODE_LABELS_H

#include "field_rules.h"

namespace vaultcheck::texts {

using fieldrules::format;

// The decoded reply's items, Chinese and English.
struct DecodeLabels {
    const char* header;
    const char* responseCode;
    const char* answers;
    const char* doesNotAnswer;
    const char* errorCode;
    const char* unknownError;
    const char* tooShort;
    const char* headerHint; // %1 the length that fits, %2 the one set
    const char* headerLength;
    const char* noErrorCode;
    const char* cutValue; // %1 what came, %2 its length, %3 the layout's
    const char* replyLength;
    const char* shortBy; // %1 characters lacking
    const char* missing; // %1 the fields after the end
    const char* cut;     // %1 the field the reply ends inside
    const char* hex;     // %1 bytes that do not print, as hex digits
};
inline constexpr DecodeLabels kDecodeZh{"消息头",
                                        "响应码",
                                        "对应命令%1",
                                        "不对应命令%1（应为%2）",
                                        "错误码",
                                        "未知错误码",
                                        "应答太短，没有响应码",
                                        "应答符合%1个字符的消息头；当前设为%2",
                                        "消息头长度",
                                        "应答太短，没有错误码",
                                        "%1（不完整：只有%2个字符，应为%3个）",
                                        "应答长度",
                                        "比格式要求少%1个字符",
                                        "；缺少：%1",
                                        "；不完整：%1",
                                        "%1（十六进制）"};
inline constexpr DecodeLabels kDecodeEn{"header",
                                        "response code",
                                        "answers %1",
                                        "does not answer %1 (expected %2)",
                                        "error code",
                                        "unknown error code",
                                        "the reply is too short for a response code",
                                        "the reply fits a header of %1 characters; it is set to %2",
                                        "header length",
                                        "the reply ends before its error code",
                                        "%1  (cut: %2 of %3 characters)",
                                        "reply length",
                                        "short of its layout by %1 characters",
                                        "; missing: %1",
                                        "; cut: %1",
                                        "%1 (hex)"};

} // namespace vaultcheck::texts

#endif
