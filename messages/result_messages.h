// What the operator reads of an exchange's result: the words both front
// ends show for each outcome and its details, in both languages. UTF-8 in
// the source; the dialog asks for Chinese and turns them into its own
// strings, the command line asks for its process's language and prints
// them as they are.
#ifndef VAULTCHECK_RESULT_MESSAGES_H
#define VAULTCHECK_RESULT_MESSAGES_H

#include <array>
#include <string>
#include <string_view>

#include "exchange.h"
#include "language.h"
#include "prompts.h"

namespace vaultcheck {
namespace texts {

inline constexpr Bilingual kConnectFailed{"连接加密机失败！", "Connecting to the HSM failed."};
inline constexpr Bilingual kSendFailed{"发送请求报文失败！", "Sending the request failed."};
inline constexpr Bilingual kReadFailed{"接收加密机应答失败或超时！",
                                       "Reading the HSM's reply failed or timed out."};
inline constexpr Bilingual kNoReply{"加密机没有应答就关闭了连接！",
                                    "The HSM closed the connection without replying."};
// The counts of these three are ByteCount's: a bare number in Chinese,
// whose text carries the unit, and "1 byte" / "N bytes" in English.
inline constexpr Bilingual kReplyTooShort{
    "加密机应答只有%1个字节，不足报文格式要求的%2个字节。原始应答（十六进制）：%3",
    "The HSM's reply has only %1, fewer than the %2 its framing needs. Raw reply (hex): %3"};
inline constexpr Bilingual kReplyIncomplete{
    "加密机应答不完整：长度前缀声明%1个字节，只收到%2个字节。下面是收到的部分。",
    "The HSM's reply is incomplete: its length prefix declares %1, only %2 arrived. What came is below."};
inline constexpr Bilingual kReplyExtra{"注意：加密机应答比长度前缀声明的%1个字节多出%2个字节。",
                                       "Note: the HSM's reply has %2 beyond the %1 its length prefix declares."};
// %1 the header sent, %2 the header the reply carried (hex when a byte
// does not print).
inline constexpr Bilingual kHeaderNotEchoed{"应答的报文头%2不是请求的报文头%1：这个应答不是对这个请求的。",
                                            "The reply's header %2 is not the request's %1: it does not answer "
                                            "this request."};
// %1 the connect failure above, %2 the TLS cause and its detail.
inline constexpr Bilingual kTlsConnectFailed{"%1（TLS：%2）", "%1 (TLS: %2)"};

inline constexpr std::array kAllResultMessages{kConnectFailed,   kSendFailed,  kReadFailed,
                                               kNoReply,         kReplyTooShort, kReplyIncomplete,
                                               kReplyExtra,      kTlsConnectFailed};

} // namespace texts

// A count of bytes as the three reply messages above take it.
std::string ByteCount(std::size_t count, Language language);

// The message for result in language: why it failed; for a reply, a note
// to read beside it (bytes beyond what the length prefix declares), else
// empty.
std::string MessageOf(const ExchangeResult& result, Language language);

// "连接加密机失败！（TLS：<cause>: <detail>）" in Chinese; the cause keeps
// its English name in both languages, as scripts look for it.
std::string TlsFailureMessage(const TlsProblem& problem, Language language);

} // namespace vaultcheck

#endif
