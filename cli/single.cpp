#include "single.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli_texts.h"
#include "command_table.h"
#include "console.h"
#include "exit_status.h"
#include "reply_decoder.h"
#include "result_messages.h"
#include "standard_output.h"
#include "terminal_text.h"

namespace vaultcheck::cli {

namespace {

// Text from the HSM as the operator's standard output should get it: the
// bytes exactly for a pipe or file, escaped for a terminal.
std::string forOutput(const std::string& text)
{
    if (!console::IsTerminal(console::kOutput)) {
        return text;
    }
    return EscapeForTerminal(text, console::TerminalIsUtf8());
}

// Columns a label takes on a terminal: a Chinese character takes two.
std::size_t displayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        width += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? 2 : 0;
    }
    return width;
}

// The commands table --decode reads, or nothing (with the reason on
// standard error) when it cannot be had.
std::optional<CommandTable> decodingTable(const Options& options)
{
    if (options.type != CommandType::Racal) {
        std::cerr << Say(texts::kDecodeRacalOnly) << "\n";
        return std::nullopt;
    }
    auto loaded = CommandTable::Load(options.commandsFile.empty() ? DefaultCommandsPath() : options.commandsFile);
    if (const auto* error = std::get_if<TableError>(&loaded)) {
        std::cerr << "vaultcheck-cli: " << error->message << "\n";
        return std::nullopt;
    }
    return std::get<CommandTable>(std::move(loaded));
}

// The JSON object: the outcome and, with decoding, its items.
nlohmann::json replyJson(const ExchangeResult& result, int status, const std::optional<DecodedReply>& decoded)
{
    nlohmann::json out = {
        {"outcome", InfoOf(result.outcome).name},
        {"exit_status", status},
        {"reply", CarriesReply(result.outcome) ? nlohmann::json(result.replyText) : nlohmann::json(nullptr)},
        {"reply_hex", HexText(result.raw)}};
    if (const std::string message = MessageOf(result, ProcessLanguage()); !message.empty()) {
        out["message"] = message;
    }
    if (decoded) {
        out["header"] = decoded->header;
        out["response_code"] = decoded->responseCode;
        out["answers_command"] = decoded->answersCommand;
        out["error_code"] = decoded->errorCode;
        out["error_meaning"] = decoded->errorMeaning != nullptr ? nlohmann::json(decoded->errorMeaning->en) : nullptr;
        out["error_meaning_zh"] =
            decoded->errorMeaning != nullptr ? nlohmann::json(decoded->errorMeaning->zh) : nullptr;
        out["fields"] = nlohmann::json::array();
        for (std::size_t i = 0; i < decoded->fields.size(); ++i) {
            const auto& [name, value] = decoded->fields[i];
            // Only the last field can be the one the reply ends inside.
            const bool cut = decoded->cut && i + 1 == decoded->fields.size();
            nlohmann::json field = {{"name", name}, {"value", value}, {"cut", cut}};
            if (cut) {
                field["length"] = decoded->cut->length;
            }
            out["fields"].push_back(std::move(field));
        }
        // A reply short of its layout is never read as a whole one.
        out["complete"] = decoded->complete();
        out["short_by"] = decoded->shortBy;
        out["missing"] = decoded->missing;
        out["header_length_hint"] =
            decoded->headerLengthHint ? nlohmann::json(*decoded->headerLengthHint) : nlohmann::json(nullptr);
    }
    return out;
}

// The reply as the dialog shows it, then the decoded items as aligned
// label: value lines.
std::string replyText(const ExchangeResult& result, const ExchangeInputs& inputs,
                      const std::optional<DecodedReply>& decoded)
{
    std::string out;
    if (CarriesReply(result.outcome)) {
        out = forOutput(result.replyText) + "\n";
    }
    if (decoded) {
        // Field names come from a commands file: escaped like the values.
        auto lines = DescribeDecodedReply(*decoded, inputs.request, inputs.headerLength, ProcessLanguage() == Language::Chinese);
        std::size_t width = 0;
        for (auto& line : lines) {
            line.first = forOutput(line.first);
            width = std::max(width, displayWidth(line.first));
        }
        for (const auto& [label, value] : lines) {
            out += "  " + label + ":" + std::string(width - displayWidth(label) + 1, ' ') + forOutput(value) + "\n";
        }
    }
    return out;
}

} // namespace

int RunSingle(const Options& options, const ExchangeInputs& inputs)
{
    std::optional<CommandTable> table;
    if (options.decode) {
        table = decodingTable(options);
        if (!table) {
            return kBadArguments;
        }
    }

    const ExchangeResult result = RunTestExchange(inputs);
    const int status = InfoOf(result.outcome).exitStatus;
    std::optional<DecodedReply> decoded;
    if (table && CarriesReply(result.outcome)) {
        decoded = DecodeRacalReply(*table, inputs.request, RacalMessageOf(result.raw, inputs.trailerLength),
                                   inputs.headerLength);
    }
    if (options.format == OutputFormat::Json) {
        // Invalid UTF-8 from the HSM becomes U+FFFD rather than a broken document.
        return Printed(
            replyJson(result, status, decoded).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
            status);
    }
    const std::string out = replyText(result, inputs, decoded);
    const int written = out.empty() ? status : Printed(out, status);
    if (const std::string message = MessageOf(result, ProcessLanguage()); !message.empty()) {
        std::cerr << message << "\n";
    }
    return written;
}

} // namespace vaultcheck::cli
