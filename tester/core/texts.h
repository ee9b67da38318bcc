// The program's own texts for the operator, in one place; the field-check
// prompts live with the field rules (field_rules.h) and are named here too.
// UTF-8 in the source; the dialog turns them into its own strings, the
// command line prints them as they are.
#ifndef VAULTCHECK_TEXTS_H
#define VAULTCHECK_TEXTS_H

#include "field_rules.h"

namespace vaultcheck::texts {

// Messages of the Test action.
inline constexpr const char* kNoAddress = "请输入加密机IP地址";
inline constexpr const char* kConnectFailed = "连接加密机失败！";
inline constexpr const char* kSendFailed = "发送请求报文失败！";
inline constexpr const char* kReadFailed = "接收加密机应答失败或超时！";
inline constexpr const char* kNoReply = "加密机没有应答就关闭了连接！";
inline constexpr const char* kReplyTooShort =
    "加密机应答只有%1个字节，不足报文格式要求的%2个字节。原始应答（十六进制）：%3";
inline constexpr const char* kReplyIncomplete =
    "加密机应答不完整：长度前缀声明%1个字节，只收到%2个字节。下面是收到的部分。";
inline constexpr const char* kReplyExtra = "注意：加密机应答比长度前缀声明的%1个字节多出%2个字节。";
inline constexpr const char* kNotHexDigit =
    "请求报文第%1个字符不是十六进制数字（只能是0-9、A-F，可用空格或换行分隔）。";
inline constexpr const char* kNotEncodable = "请求报文第%1个字符“%2”不能用本机字符集（%3）表示。";
inline constexpr const char* kOddHexDigits = "请求报文有%1个十六进制数字，是奇数个，不能组成整字节。";
// %1 the connect failure above, %2 the TLS cause and its detail.
inline constexpr const char* kTlsConnectFailed = "%1（TLS：%2）";
inline constexpr const char* kTlsFileUnusable = "TLS 文件“%1”不能使用：%2";
inline constexpr const char* kTlsKeyNeedsPassphrase = "TLS 私钥“%1”有口令保护，要给出口令文件才能使用。";
inline constexpr const char* kTlsBadServerName =
    "服务器名称“%1”不是主机名：只能有字母、数字、连字符和点，每段1到63个字符且不以连字符开头或结尾，"
    "共不超过253个字符，不能用通配符。";
inline constexpr const char* kTlsCertWithoutKey = "客户端证书和私钥要一起给出。";
inline constexpr const char* kTlsNotBuilt = "这个版本不支持 TLS。";
inline constexpr const char* kReplyCut = "加密机应答%1个字节，处理结果共%2个字符，结果框只显示了前%3个字符。";

// The field-check prompts live with the field rules.
using fieldrules::kIntegerRange;
using fieldrules::kNotAnInteger;
using fieldrules::kTooManyChars;

// Start-up, help and the About entry.
inline constexpr const char* kSocketInitFailed = "Windows 通信端口初始化失败。";
inline constexpr const char* kHelpFailed = "启动帮助失败。";
inline constexpr const char* kAboutEntry = "关于 vaultcheck(&A)...";
inline constexpr const char* kDecodeEntry = "解析应答(&D)...";
inline constexpr const char* kDecodeCaption = "解析应答";
inline constexpr const char* kTlsEntry = "TLS 设置(&T)...";
// The TLS settings window.
inline constexpr const char* kTlsCaption = "TLS 设置";
inline constexpr const char* kTlsUse = "使用 TLS(&U)";
inline constexpr const char* kTlsCaFile = "CA 证书文件(&A)：";
inline constexpr const char* kTlsCaFileHint = "空：系统信任的 CA";
inline constexpr const char* kTlsCertFile = "客户端证书(&C)：";
inline constexpr const char* kTlsKeyFile = "客户端私钥(&K)：";
inline constexpr const char* kTlsClientHint = "空：不出示客户端证书";
inline constexpr const char* kTlsServerName = "服务器名称(&N)：";
inline constexpr const char* kTlsServerNameHint = "空：按加密机 IP 地址核对证书";
inline constexpr const char* kTlsMinVersion = "最低版本(&M)：";
inline constexpr const char* kTlsVerify = "验证加密机证书(&V)";
inline constexpr const char* kTlsVerifyOffWarning = "警告：不验证证书时，线路上的任何人都能读取和篡改报文。";
inline constexpr const char* kBrowse = "浏览...";
inline constexpr const char* kOpenCommandsFile = "打开命令文件(&O)...";
inline constexpr const char* kCommandsFileFailed = "命令文件不能使用：%1";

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

// Command line only.
inline constexpr const char* kBadAddress = "“%1”不是点分十进制的IPv4地址。";

using fieldrules::format;

} // namespace vaultcheck::texts

#endif
