// What -v writes of one exchange on standard error: the address, the TLS
// session and the presented certificates, the bytes each way and how they
// are framed, and the timings.
#ifndef VAULTCHECK_CLI_TRACE_TEXTS_H
#define VAULTCHECK_CLI_TRACE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::trace {

// Each pair is Chinese first, then English. Both halves need the same %n markers, since one list
// of values fills whichever language is written; a marker found in one half only would lose or
// lack its value in the other.
inline constexpr Bilingual kAddress{"地址 %1", "address %1"};
inline constexpr Bilingual kConnected{"已连接", "connected"};
inline constexpr Bilingual kTlsSession{"TLS %1，密码套件 %2", "TLS %1, cipher %2"};
inline constexpr Bilingual kPeerSubject{"对端证书主体：%1", "peer certificate subject: %1"};
inline constexpr Bilingual kPeerIssuer{"对端证书签发者：%1", "peer certificate issuer: %1"};
inline constexpr Bilingual kPeerNotAfter{"对端证书有效期至：%1", "peer certificate expires: %1"};
inline constexpr Bilingual kNoPeerCertificate{"对端未出示证书", "no peer certificate"};
inline constexpr Bilingual kTlsRefused{"TLS 失败：%1", "TLS failed: %1"};
inline constexpr Bilingual kVerifyError{"证书验证出错，深度 %1：%2", "verify error at depth %1: %2"};
inline constexpr Bilingual kPresented{"对端出示的证书 %1：主体 %2", "presented certificate %1: subject %2"};
// The two leading spaces set this line and the two after it under the kPresented line of their
// certificate, so they belong in both languages.
inline constexpr Bilingual kPresentedIssuer{"  签发者 %1", "  issuer %1"};
inline constexpr Bilingual kPresentedNames{"  备用名称 %1", "  alternative names %1"};
inline constexpr Bilingual kPresentedValidity{"  有效期 %1 至 %2", "  valid from %1 to %2"};
inline constexpr Bilingual kSent{"发送 %1 字节", "sent %1 bytes"};
inline constexpr Bilingual kReceived{"收到 %1 字节", "received %1 bytes"};
inline constexpr Bilingual kClosed{"对端关闭了连接，未收到字节", "closed by the peer, no bytes received"};
// %2 is what the prefix claims and %3 what really came after it, kept apart because they can
// differ: a prefix declaring 6 with 4 bytes behind it reads "declares 6 bytes, 4 follow".
inline constexpr Bilingual kPrefix{"长度前缀 %1：声明 %2 字节，其后有 %3 字节",
                                   "length prefix %1: declares %2 bytes, %3 follow"};
inline constexpr Bilingual kShorterThanFraming{"短于报文格式：%1 字节，格式至少要 %2 字节",
                                               "shorter than its framing: %1 bytes, the framing needs %2"};
inline constexpr Bilingual kNoFraming{"TRX48 无长度前缀，字节原样收发",
                                      "TRX48 has no length prefix: the bytes as they are"};
inline constexpr Bilingual kHeader{"报文头 %1 字节：%2", "header, %1 bytes: %2"};
inline constexpr Bilingual kTrailer{"报文尾 %1 字节：%2", "trailer, %1 bytes: %2"};
inline constexpr Bilingual kBody{"报文体 %1 字节", "body, %1 bytes"};
// The offset counts from the message's first byte, as the dump does, so behind a 2-byte prefix and
// a 4-byte header the command stands at offset 6.
inline constexpr Bilingual kCommand{"命令 %1（偏移 %2）", "command %1 (offset %2)"};
inline constexpr Bilingual kResponse{"响应码 %1（偏移 %2）", "response code %1 (offset %2)"};
inline constexpr Bilingual kErrorCode{"错误码 %1（偏移 %2）", "error code %1 (offset %2)"};
// Two characters of response code and two of error code make the 4: a body of "ND0" has 3, so no
// whole error code can be read from it.
inline constexpr Bilingual kNoErrorCode{"无错误码：报文体不足 4 个字符",
                                        "no error code: the body is shorter than 4 characters"};
// The units come with the values, not from this text, so that a step that did not take place can
// read "-" alone, as TLS does on a plain connection.
inline constexpr Bilingual kTiming{"用时：连接 %1，TLS %2，首字节 %3，总计 %4",
                                   "timing: connect %1, TLS %2, first byte %3, total %4"};

// The array's size comes from the list, so a text declared above but left out here still compiles;
// add a new one in both places.
inline constexpr std::array kAll{
    kAddress,           kConnected,   kTlsSession,  kPeerSubject, kPeerIssuer,      kPeerNotAfter,
    kNoPeerCertificate, kTlsRefused,  kVerifyError, kPresented,   kPresentedIssuer, kPresentedNames,
    kPresentedValidity, kSent,        kReceived,    kClosed,      kPrefix,          kShorterThanFraming,
    kNoFraming,         kHeader,      kTrailer,     kBody,        kCommand,         kResponse,
    kErrorCode,         kNoErrorCode, kTiming};

} // namespace vaultcheck::cli::trace

#endif
