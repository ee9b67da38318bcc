// What the operator reads of an exchange's result: the words both front
// ends show for each outcome and its details. UTF-8 in the source; the
// dialog turns them into its own strings, the command line prints them as
// they are.
#ifndef VAULTCHECK_RESULT_MESSAGES_H
#define VAULTCHECK_RESULT_MESSAGES_H

#include <string>
#include <string_view>

#include "exchange.h"
#include "prompts.h"

namespace vaultcheck {
namespace texts {

inline constexpr const char* kConnectFailed = "连接加密机失败！";
inline constexpr const char* kSendFailed = "发送请求报文失败！";
inline constexpr const char* kReadFailed = "接收加密机应答失败或超时！";
inline constexpr const char* kNoReply = "加密机没有应答就关闭了连接！";
inline constexpr const char* kReplyTooShort =
    "加密机应答只有%1个字节，不足报文格式要求的%2个字节。原始应答（十六进制）：%3";
inline constexpr const char* kReplyIncomplete =
    "加密机应答不完整：长度前缀声明%1个字节，只收到%2个字节。下面是收到的部分。";
inline constexpr const char* kReplyExtra = "注意：加密机应答比长度前缀声明的%1个字节多出%2个字节。";
// %1 the header sent, %2 the header the reply carried (hex when a byte
// does not print).
inline constexpr Bilingual kHeaderNotEchoed{"应答的报文头%2不是请求的报文头%1：这个应答不是对这个请求的。",
                                            "The reply's header %2 is not the request's %1: it does not answer "
                                            "this request."};
// %1 the connect failure above, %2 the TLS cause and its detail.
inline constexpr const char* kTlsConnectFailed = "%1（TLS：%2）";

} // namespace texts

// The message for result: why it failed; for a reply, a note to read
// beside it (bytes beyond what the length prefix declares), else empty.
std::string MessageOf(const ExchangeResult& result);

// "连接加密机失败！（TLS：<cause>: <detail>）"
std::string TlsFailureMessage(const TlsProblem& problem);

} // namespace vaultcheck

#endif
