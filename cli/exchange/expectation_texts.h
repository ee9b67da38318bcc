// Why a reply missed what a step or --expect asked of it; %1 what was
// asked, the rest what came.
#ifndef VAULTCHECK_CLI_EXPECTATION_TEXTS_H
#define VAULTCHECK_CLI_EXPECTATION_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::expectation {

// %2 is the escaped code, followed by its meaning in parentheses when the commands table knows it.
inline constexpr Bilingual kErrorCode{"期望错误码 %1，收到 %2", "expected error code %1, got %2"};
// Chosen over kErrorCode when the miss carries an empty code.
inline constexpr Bilingual kNoErrorCode{"期望错误码 %1，应答中没有错误码",
                                        "expected error code %1, the reply has none"};
inline constexpr Bilingual kResponseCode{"期望响应码 %1，收到“%2”", "expected response code %1, got \"%2\""};
inline constexpr Bilingual kReply{"期望应答匹配 %1，收到“%2”", "expected a reply matching %1, got \"%2\""};
// Both values come through PatternQuoted, which cuts long hex short, so the text adds no quotes.
inline constexpr Bilingual kReplyBytes{"期望应答字节为 %1，收到 %2", "expected the reply's bytes %1, got %2"};
// In the field messages %1 is the field's name, which moves the expected value to %2 and what came
// to %3.
inline constexpr Bilingual kField{"期望字段 %1 匹配 %2，收到“%3”", "expected field %1 to match %2, got \"%3\""};
inline constexpr Bilingual kMissingField{"期望字段 %1 匹配 %2，应答解码后没有这个字段",
                                         "expected field %1 to match %2, the decoded reply has no such field"};
inline constexpr Bilingual kFieldKind{"期望字段 %1（每次运行都会变）是 %2，得到 %3",
                                      "expected field %1 (volatile) to be %2, got %3"};
inline constexpr Bilingual kLatency{"期望延迟不超过 %1 毫秒，用了 %2 毫秒",
                                    "expected a latency of at most %1 ms, took %2 ms"};
// %1 is a whole message from DescribeMiss, already filled.
inline constexpr Bilingual kUnexpectedReply{"应答不符合期望：%1", "unexpected reply: %1"};

// The array's size follows from this list, so a text added above must be added here by hand as
// well.
inline constexpr std::array kAll{kErrorCode, kNoErrorCode,  kResponseCode, kReply,   kReplyBytes,
                                 kField,     kMissingField, kFieldKind,    kLatency, kUnexpectedReply};

} // namespace vaultcheck::cli::expectation

#endif
