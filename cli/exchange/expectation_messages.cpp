#include "exchange/expectation_messages.h"

#include "console/console.h"
#include "field_rules.h"
#include "language.h"
#include "console/terminal_text.h"
#include "exchange/expectation_texts.h"

namespace vaultcheck::cli {

namespace {

using namespace expectation;

using vaultcheck::SayFilled;

// shown: the code as the message shows it.
std::string withMeaning(const std::string& code, const std::string& shown, const CommandTable* table)
{
    const ErrorMeaning* meaning = table != nullptr ? table->error(code) : nullptr;
    if (meaning == nullptr) {
        return shown;
    }
    return shown + " (" + std::string(Say({meaning->zh, meaning->en})) + ")";
}

} // namespace

std::string DescribeMiss(const ExpectationMiss& miss, const CommandTable* table)
{
    // What came is the HSM's bytes inside a message of ours, which goes to
    // terminals and report files alike: escaped wherever it goes.
    const std::string got = PeerTextInMessage(miss.got);
    switch (miss.unmet) {
    case Unmet::ErrorCode:
        return miss.got.empty() ? SayFilled(kNoErrorCode, {miss.expected})
                                : SayFilled(kErrorCode, {miss.expected, withMeaning(miss.got, got, table)});
    case Unmet::ResponseCode:
        return SayFilled(kResponseCode, {miss.expected, got});
    case Unmet::Reply:
        return SayFilled(kReply, {miss.expected, got});
    case Unmet::ReplyBytes:
        // Hex of up to a reply area each: cut short, as a long pattern is.
        return SayFilled(kReplyBytes, {PatternQuoted(miss.expected), PatternQuoted(miss.got)});
    case Unmet::Field:
        return SayFilled(kField, {miss.field, miss.expected, got});
    case Unmet::MissingField:
        return SayFilled(kMissingField, {miss.field, miss.expected});
    case Unmet::FieldKind:
        return SayFilled(kFieldKind, {miss.field, miss.expected, got});
    case Unmet::Latency:
        return SayFilled(kLatency, {miss.expected, miss.got});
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
    return SayFilled(kUnexpectedReply, {DescribeMiss(miss, table)});
}

} // namespace vaultcheck::cli
