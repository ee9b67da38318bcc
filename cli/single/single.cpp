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
#include "reply_decoder.h"
#include "result_messages.h"
#include "console/standard_output.h"
#include "console/terminal_text.h"
#include "report/json/reply_json.h"
#include "report/text/reply_text.h"
#include "report/text/trace_render.h"

namespace vaultcheck::cli {

namespace {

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

// The reply in each format, and whether the notes beside it (why it
// failed, the bytes its text leaves out, a missed expectation) go to
// standard error or are in it.
struct ReplyRendering {
    std::string (*reply)(const ExchangeResult& result, const ExchangeInputs& inputs, int status,
                         const std::optional<DecodedReply>& decoded, const std::string& unexpected);
    bool notesOnStandardError;
};

constexpr Renderer<ReplyRendering> kReplyRenderings[] = {
    {OutputFormat::Text,
     {[](const ExchangeResult& result, const ExchangeInputs& inputs, int, const std::optional<DecodedReply>& decoded,
         const std::string&) { return ReplyText(result, inputs, decoded); },
      true}},
    // Invalid UTF-8 from the HSM becomes U+FFFD rather than a broken document.
    {OutputFormat::Json, {ReplyJson, false}},
};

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
    const ReplyRendering render = RendererFor(kReplyRenderings, options.format);
    const std::string out = render.reply(result, inputs, status, decoded, unexpected);
    const int written = out.empty() ? status : Printed(out, status);
    if (!render.notesOnStandardError) {
        return written;
    }
    // -q keeps the note beside a good reply to itself, never a failure.
    if (const std::string message = ExchangeMessage(result, ProcessLanguage()); !message.empty() && !(options.quiet && status == 0)) {
        Complain(message);
    }
    if (CarriesReply(result.outcome) && result.hiddenBytes > 0) {
        Complain(vaultcheck::texts::FillPlaceholders(Say(texts::kBytesNotShown), {std::to_string(result.hiddenBytes)}));
    }
    if (!unexpected.empty()) {
        Complain(unexpected);
    }
    return written;
}

} // namespace vaultcheck::cli
