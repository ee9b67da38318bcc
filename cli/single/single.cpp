#include "single/single.h"
#include "console/complaint.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli_texts.h"
#include "command_table.h"
#include "console/console.h"
#include "exit_status.h"
#include "cause_messages.h"
#include "failure_cause.h"
#include "framing.h"
#include "language.h"
#include "exchange/expectation_messages.h"
#include "exchange/expectation_options.h"
#include "decoded_reply_messages.h"
#include "reply_decoder.h"
#include "result_messages.h"
#include "console/standard_output.h"
#include "console/terminal_text.h"
#include "report/text/trace_render.h"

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
        Complain(Say(texts::kDecodeRacalOnly));
        return std::nullopt;
    }
    auto loaded = CommandTable::Load(options.commandsFile.empty() ? DefaultCommandsPath() : options.commandsFile);
    if (const auto* error = std::get_if<TableError>(&loaded)) {
        Complain(error->message);
        return std::nullopt;
    }
    return std::get<CommandTable>(std::move(loaded));
}

nlohmann::json millisecondsJson(std::optional<TraceClock::duration> span)
{
    return span ? nlohmann::json(std::chrono::duration<double, std::milli>(*span).count()) : nlohmann::json(nullptr);
}

// What the exchange's trace found: the address it reached, its timings
// (milliseconds since the exchange began) and the TLS session; null for a
// request refused before any exchange.
void addTraced(nlohmann::json& out, const std::optional<ExchangeResult::Traced>& traced)
{
    out["address"] = traced && !traced->address.empty() ? nlohmann::json(traced->address) : nullptr;
    out["timings"] = nullptr;
    out["tls"] = nullptr;
    if (!traced) {
        return;
    }
    const ExchangeTimings& timings = traced->timings;
    out["timings"] = {{"connect_ms", millisecondsJson(timings.connect)},
                      {"tls_ms", millisecondsJson(timings.tlsHandshake)},
                      {"first_byte_ms", millisecondsJson(timings.firstByte)},
                      {"total_ms", millisecondsJson(timings.total)}};
    if (const auto& session = traced->session) {
        out["tls"] = {{"version", session->version},
                      {"cipher", session->cipher},
                      {"peer_subject", session->peerSubject},
                      {"peer_issuer", session->peerIssuer},
                      {"peer_not_after", session->peerNotAfter}};
    }
}

// A TLS refusal as JSON: its cause, the library's words and, for a failed
// verification, the chain the HSM presented and the failing depth.
nlohmann::json tlsRefusalJson(const TlsProblem& problem)
{
    nlohmann::json chain = nlohmann::json::array();
    for (const PresentedCertificate& certificate : problem.chain) {
        chain.push_back({{"subject", certificate.subject},
                         {"issuer", certificate.issuer},
                         {"names", certificate.names},
                         {"not_before", certificate.notBefore},
                         {"not_after", certificate.notAfter}});
    }
    return {{"failure", MachineNameOf(problem.failure)},
            {"detail", problem.detail},
            {"verify_depth", problem.verifyDepth >= 0 ? nlohmann::json(problem.verifyDepth) : nlohmann::json(nullptr)},
            {"chain", std::move(chain)}};
}

// What the operator reads of the result: with its cause when one is known.
std::string messageOf(const ExchangeResult& result)
{
    return ExchangeMessage(result, ProcessLanguage());
}

// A RACAL reply's text ends at a zero byte of its body, as the dialog shows
// it; what it leaves out is said, with where to see it.

// A header as JSON carries it: the text when every byte prints, else null
// beside its hex, never raw zero bytes.
nlohmann::json headerText(const std::string& header)
{
    return PrintsAsIs(header) ? nlohmann::json(header) : nlohmann::json(nullptr);
}

// The JSON object: the outcome, where it went, what the trace found and,
// with decoding, its items.
nlohmann::json replyJson(const ExchangeResult& result, const ExchangeInputs& inputs, int status,
                         const std::optional<DecodedReply>& decoded, const std::string& unexpected)
{
    nlohmann::json out = {
        {"outcome", unexpected.empty() ? InfoOf(result.outcome).name : "unexpected_reply"},
        {"exit_status", status},
        {"reply", CarriesReply(result.outcome) ? nlohmann::json(result.replyText) : nlohmann::json(nullptr)},
        {"reply_hex", HexText(result.raw)}};
    addTraced(out, result.traced);
    if (result.tls) {
        out["tls"] = tlsRefusalJson(*result.tls);
    }
    // Stable names beside the message: why it failed, and where it went.
    const std::string_view cause = CauseNameOf(result);
    out["cause"] = cause.empty() ? nlohmann::json(nullptr) : nlohmann::json(cause);
    if (!result.peer.empty()) {
        out["address"] = result.peer;
    }
    if (inputs.type == CommandType::Racal && CarriesReply(result.outcome)) {
        // Every byte of the reply: its header apart, and how many of the
        // body's the text left out.
        const framing::RacalLayout layout{static_cast<std::size_t>(inputs.headerLength),
                                          static_cast<std::size_t>(inputs.trailerLength)};
        if (const auto parts = framing::SliceRacal(result.raw, layout)) {
            out["header_hex"] = HexText(parts->header);
            out["body_hex"] = HexText(parts->body);
        }
        out["reply_bytes_not_shown"] = result.hiddenBytes;
    }
    if (result.outcome == Outcome::HeaderNotEchoed) {
        out["sent_header_hex"] = HexText(result.sentHeader);
    }
    // Why the run failed is under "message" whatever failed; a missed
    // expectation is that reason, before any note on the reply.
    std::string message = messageOf(result);
    if (!unexpected.empty()) {
        out["unexpected"] = unexpected;
        message = message.empty() ? unexpected : unexpected + "\n" + message;
    }
    if (!message.empty()) {
        out["message"] = message;
    }
    if (decoded) {
        out["header"] = headerText(decoded->header);
        out["header_hex"] = HexText(decoded->header);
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
        auto lines = DescribeDecodedReply(*decoded, inputs.request, inputs.headerLength, ProcessLanguage());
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

int RunSingle(const Options& options, const ExchangeInputs& inputs, TraceClock::time_point runBegan)
{
    std::optional<CommandTable> table;
    if (options.decode) {
        table = decodingTable(options);
        if (!table) {
            return kBadArguments;
        }
    }

    // A single exchange is always traced: JSON carries its timings, and -v
    // shows all of it, each step stamped from the start of the run.
    ExchangeTrace trace(runBegan);
    const ExchangeResult result = RunTestExchange(inputs, &trace);
    int status = InfoOf(result.outcome).exitStatus;
    if (options.verbose) {
        const TraceFraming framing{inputs.type,
                                   {static_cast<std::size_t>(inputs.headerLength),
                                    static_cast<std::size_t>(inputs.trailerLength)}};
        for (const std::string& line : RenderTrace(trace, framing)) {
            std::cerr << line << "\n";
        }
        std::cerr.flush();
    }
    // A reply that misses what the options expect is no success.
    std::string unexpected;
    const Expectations expect = ExpectationsOf(options.expectErrors, options.expectReply);
    if (result.outcome == Outcome::Reply && expect.any()) {
        if (const auto miss = CheckReply(expect, inputs.type, result.replyText, nullptr, {})) {
            const std::optional<CommandTable> read = table ? std::nullopt : MeaningsTable(options.commandsFile);
            const CommandTable* meanings = table ? &*table : read ? &*read : nullptr;
            unexpected = UnexpectedReplyMessage(*miss, meanings);
            status = kUnexpectedReply;
        }
    }
    std::optional<DecodedReply> decoded;
    if (table && CarriesReply(result.outcome)) {
        decoded = DecodeRacalReply(*table, inputs.request, RacalMessageOf(result.raw, inputs.trailerLength),
                                   inputs.headerLength);
    }
    if (options.format == OutputFormat::Json) {
        // Invalid UTF-8 from the HSM becomes U+FFFD rather than a broken document.
        return Printed(
            replyJson(result, inputs, status, decoded, unexpected).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
            status);
    }
    const std::string out = replyText(result, inputs, decoded);
    const int written = out.empty() ? status : Printed(out, status);
    // -q keeps the note beside a good reply to itself, never a failure.
    if (const std::string message = messageOf(result); !message.empty() && !(options.quiet && status == 0)) {
        Complain(message);
    }
    if (CarriesReply(result.outcome) && result.hiddenBytes > 0) {
        Complain(vaultcheck::texts::format(Say(texts::kBytesNotShown), {std::to_string(result.hiddenBytes)}));
    }
    if (!unexpected.empty()) {
        Complain(unexpected);
    }
    return written;
}

} // namespace vaultcheck::cli
