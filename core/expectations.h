// What a reply must be for the run to have got what it asked for: RACAL
// error codes, the response code, a pattern over the reply as printed,
// decoded fields and a latency bound. Checked the same way for one
// exchange, for each reply of a load run, and for each step of a suite.
#ifndef VAULTCHECK_EXPECTATIONS_H
#define VAULTCHECK_EXPECTATIONS_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_type.h"
#include "reply_decoder.h"

namespace vaultcheck {

// A pattern kept with the text it was compiled from, for messages.
struct ReplyPattern {
    std::string source;
    std::regex compiled;
};

// A pattern that does not compile: nothing, and why in what.
std::optional<ReplyPattern> CompilePattern(const std::string& source, std::string* what = nullptr);

// Roughly what compiling source holds in memory: its length times the
// copies its counted repeats make (a{1000} holds a thousand states). Each
// pattern has its own bound, but many patterns together can still fill the
// memory; this is what their sum is held to.
std::uint64_t PatternWeight(std::string_view source);

// source as a message quotes it: a long one cut short, at a character's
// boundary, with an ellipsis, so a refusal stays readable on a terminal.
std::string PatternQuoted(std::string_view source);

struct Expectations {
    std::vector<std::string> errorCodes; // any of them; empty: any code
    std::optional<std::string> responseCode;
    std::optional<ReplyPattern> reply;
    // The reply's bytes exactly (RACAL: its body, header and trailer cut
    // off): for a reply that is no text, or longer than a pattern may be.
    std::optional<std::string> replyBytes;
    std::vector<std::pair<std::string, ReplyPattern>> fields; // decoded field name and its pattern
    std::optional<std::chrono::milliseconds> maxLatency;

    bool any() const
    {
        return !errorCodes.empty() || responseCode || reply || replyBytes || !fields.empty() || maxLatency;
    }
    // Fields can only be read from a RACAL reply decoded by the commands file.
    bool needsDecoding() const { return !fields.empty(); }
};

// Which expectation a reply missed, the first in the order of the fields above.
// FieldKind: a volatile field not of its kind and length.
enum class Unmet { ErrorCode, ResponseCode, Reply, ReplyBytes, Field, MissingField, FieldKind, Latency };

struct ExpectationMiss {
    Unmet unmet;
    // the codes joined by commas, or the pattern, or the bytes in hex, or
    // what the field takes (DescribeKind), or the bound in ms
    std::string expected;
    // what came (an error code, a reply, its bytes in hex, a field's value, a latency in ms)
    std::string got;
    std::string field;    // Field, MissingField and FieldKind: its name
};

// Fields whose value changes from run to run (names as the commands file
// matches them), with the reply layout that tells their kind and length:
// each the reply has is checked by FitsFieldKind, and a fields
// expectation naming one is met by a value of its kind and length.
struct VolatileFields {
    const std::vector<std::string>* names = nullptr;
    const std::vector<TableField>* layout = nullptr;
};

// The error code and response code of a RACAL reply text (the body, header
// cut off): empty when the reply is too short for them.
std::string ResponseCodeOf(std::string_view replyText);

// replyText: the reply as printed (RACAL: the body; TRX48/CPCC: hex).
// decoded: the reply decoded, when fields are expected. replyBody: the
// reply's bytes as replyBytes counts them (suite_runner.h's ReplyBytesOf), when they are
// expected. Nothing when every expectation is met.
std::optional<ExpectationMiss> CheckReply(const Expectations& expected, CommandType type, std::string_view replyText,
                                          const DecodedReply* decoded, std::chrono::microseconds latency,
                                          std::string_view replyBody = {}, VolatileFields volatileFields = {});

// The value of a decoded field, if the reply has it.
std::optional<std::string> DecodedField(const DecodedReply& decoded, std::string_view name);

// A pattern that matches exactly text and nothing else: anchored, its
// special characters escaped, bytes outside printable ASCII as \xNN.
std::string AnchoredPattern(std::string_view text);

} // namespace vaultcheck

#endif
