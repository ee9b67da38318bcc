#include "exchange/expectation_messages.h"

#include "console/console.h"
#include "field_rules.h"
#include "language.h"
#include "console/terminal_text.h"

namespace vaultcheck::cli {

namespace {

using fieldrules::Said;

constexpr Bilingual kErrorCode{"期望错误码 %1，收到 %2", "expected error code %1, got %2"};
constexpr Bilingual kNoErrorCode{"期望错误码 %1，应答中没有错误码", "expected error code %1, the reply has none"};
constexpr Bilingual kResponseCode{"期望响应码 %1，收到“%2”", "expected response code %1, got \"%2\""};
constexpr Bilingual kReply{"期望应答匹配 %1，收到“%2”", "expected a reply matching %1, got \"%2\""};
constexpr Bilingual kReplyBytes{"期望应答字节为 %1，收到 %2", "expected the reply's bytes %1, got %2"};
constexpr Bilingual kField{"期望字段 %1 匹配 %2，收到“%3”", "expected field %1 to match %2, got \"%3\""};
constexpr Bilingual kMissingField{"期望字段 %1 匹配 %2，应答解码后没有这个字段",
                                  "expected field %1 to match %2, the decoded reply has no such field"};
constexpr Bilingual kFieldKind{"期望字段 %1（每次运行都会变）是 %2，得到 %3",
                               "expected field %1 (volatile) to be %2, got %3"};
constexpr Bilingual kLatency{"期望延迟不超过 %1 毫秒，用了 %2 毫秒", "expected a latency of at most %1 ms, took %2 ms"};
constexpr Bilingual kUnexpectedReply{"应答不符合期望：%1", "unexpected reply: %1"};

// shown: the code as the message shows it.
std::string withMeaning(const std::string& code, const std::string& shown, const CommandTable* table)
{
    const ErrorMeaning* meaning = table != nullptr ? table->error(code) : nullptr;
    if (meaning == nullptr) {
        return shown;
    }
    const bool chinese = ProcessLanguage() == Language::Chinese;
    return shown + " (" + (chinese ? meaning->zh : meaning->en) + ")";
}

} // namespace

std::string DescribeMiss(const ExpectationMiss& miss, const CommandTable* table)
{
    // What came is the HSM's bytes inside a message of ours, which goes to
    // terminals and report files alike: escaped wherever it goes.
    const std::string got = PeerTextInMessage(miss.got);
    switch (miss.unmet) {
    case Unmet::ErrorCode:
        return miss.got.empty() ? Said(kNoErrorCode, {miss.expected})
                                : Said(kErrorCode, {miss.expected, withMeaning(miss.got, got, table)});
    case Unmet::ResponseCode:
        return Said(kResponseCode, {miss.expected, got});
    case Unmet::Reply:
        return Said(kReply, {miss.expected, got});
    case Unmet::ReplyBytes:
        // Hex of up to a reply area each: cut short, as a long pattern is.
        return Said(kReplyBytes, {PatternQuoted(miss.expected), PatternQuoted(miss.got)});
    case Unmet::Field:
        return Said(kField, {miss.field, miss.expected, got});
    case Unmet::MissingField:
        return Said(kMissingField, {miss.field, miss.expected});
    case Unmet::FieldKind:
        return Said(kFieldKind, {miss.field, miss.expected, got});
    case Unmet::Latency:
        return Said(kLatency, {miss.expected, miss.got});
    }
    return {};
}

std::string PeerTextInMessage(const std::string& bytes)
{
    return EscapeForTerminal(bytes, console::TerminalIsUtf8());
}

std::optional<CommandTable> MeaningsTable(const std::string& commandsFile)
{
    auto loaded = CommandTable::Load(commandsFile.empty() ? DefaultCommandsPath() : commandsFile);
    if (auto* table = std::get_if<CommandTable>(&loaded)) {
        return std::move(*table);
    }
    return std::nullopt;
}

std::string UnexpectedReplyMessage(const ExpectationMiss& miss, const CommandTable* table)
{
    return Said(kUnexpectedReply, {DescribeMiss(miss, table)});
}

} // namespace vaultcheck::cli
