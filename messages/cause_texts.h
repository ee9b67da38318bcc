// The words of a result whose cause is known (cause_messages.h), in both
// languages. Each Chinese text of a failure starts with MessageOf's words
// for its outcome, so the message without a cause reads as it always has;
// the checks below hold it so.
#ifndef VAULTCHECK_CAUSE_TEXTS_H
#define VAULTCHECK_CAUSE_TEXTS_H

#include <array>

#include "language.h"
#include "result_messages.h"

namespace vaultcheck::texts::cause {

// The system's causes, as said after the place.
inline constexpr Bilingual kRefused{"连接被拒绝", "connection refused"};
// %1 the seconds waited.
inline constexpr Bilingual kTimedOutAfter{"等待%1秒后超时", "timed out after %1 s"};
inline constexpr Bilingual kTimedOut{"超时", "timed out"};
// %1 the time-out above: a name that did not resolve in time.
inline constexpr Bilingual kLookUpTimedOut{"名称解析%1", "the look-up of the name %1"};
inline constexpr Bilingual kNoRoute{"没有到达该主机的路由", "no route to host"};
inline constexpr Bilingual kNameNotFound{"找不到这个名称", "name not found"};
inline constexpr Bilingual kReset{"连接被对方重置", "connection reset by peer"};
// %1 the system's detail.
inline constexpr Bilingual kNoSocket{"本机没有可用的套接字：%1", "no local socket: %1"};

// Where it went: %1 the target as given, %2 the address tried.
inline constexpr Bilingual kPlaceWithPeer{"%1（%2）", "%1 (%2)"};
// %1 a TLS cause, %2 the TLS library's detail.
inline constexpr Bilingual kTlsCauseWithDetail{"%1：%2", "%1: %2"};

// %1 the place, %2 the cause.
inline constexpr Bilingual kConnectFailedAt{"连接加密机失败！（%1：%2）", "cannot connect to the HSM at %1: %2"};
inline constexpr Bilingual kTlsConnectFailedAt{"连接加密机失败！（%1，TLS：%2）",
                                               "cannot connect to the HSM at %1 (TLS: %2)"};
inline constexpr Bilingual kSendFailedAt{"发送请求报文失败！（%1：%2）",
                                         "cannot send the request to the HSM at %1: %2"};
inline constexpr Bilingual kReadFailedAt{"接收加密机应答失败或超时！（%1：%2）", "no reply from the HSM at %1: %2"};
// A reply whose length prefix declares far more than came: %1 the bytes
// declared, %2 those that came.
inline constexpr Bilingual kFarLargerPrefix{
    "加密机应答不完整：长度前缀声明%1个字节，只收到%"
    "2个字节。下面是收到的部分。长度前缀远大于收到的字节数：这是TRX48端口吗？",
    "reply incomplete: its length prefix declares %1 bytes, only %2 arrived. Is this a TRX48 port?"};

inline constexpr std::array kAll{kRefused,       kTimedOutAfter,      kTimedOut,        kLookUpTimedOut,
                                 kNoRoute,       kNameNotFound,       kReset,           kNoSocket,
                                 kPlaceWithPeer, kTlsCauseWithDetail, kConnectFailedAt, kTlsConnectFailedAt,
                                 kSendFailedAt,  kReadFailedAt,       kFarLargerPrefix};

// The hints that a port speaks TLS, or does not. The Chinese says them
// after the outcome's own message and names no target; the English says
// the target and what came instead, so the two carry different
// particulars and are kept out of the check of kAll.
// %1 the TLS failure's message (TlsFailureMessage), or %1 its cause.
inline constexpr Bilingual kPlainPortOverTls{"%1这是TLS端口吗？",
                                             "cannot connect to the HSM over TLS (%1): is this a TLS port?"};
// %1 as above (its English the cause), %2 the target.
inline constexpr Bilingual kPlainPortOverTlsAt{"%1这是TLS端口吗？",
                                               "cannot connect to the HSM at %2 over TLS (%1): is this a TLS port?"};
// %1 the target; the Chinese is MessageOf's words with the hint.
inline constexpr Bilingual kClosedMaybeTls{"加密机没有应答就关闭了连接！（如果这是TLS端口，请用--tls）",
                                           "the HSM at %1 closed the connection without a reply (if this is a TLS "
                                           "port, use --tls)"};
// Chinese: %1 the outcome's message; English: %2 the bytes that came.
inline constexpr Bilingual kReplyIsTls{"%1（应答是TLS记录：这是TLS端口吗？请用--tls）",
                                       "the reply (%2 bytes) is a TLS record: is this a TLS port? Use --tls"};

inline constexpr std::array kParticularsDiffer{kPlainPortOverTls, kPlainPortOverTlsAt, kClosedMaybeTls, kReplyIsTls};

static_assert(kConnectFailedAt.zh.starts_with(kConnectFailed.zh));
static_assert(kTlsConnectFailedAt.zh.starts_with(kConnectFailed.zh));
static_assert(kSendFailedAt.zh.starts_with(kSendFailed.zh));
static_assert(kReadFailedAt.zh.starts_with(kReadFailed.zh));
static_assert(kFarLargerPrefix.zh.starts_with(kReplyIncomplete.zh));
static_assert(kClosedMaybeTls.zh.starts_with(kNoReply.zh));

} // namespace vaultcheck::texts::cause

#endif
