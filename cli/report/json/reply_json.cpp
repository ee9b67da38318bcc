#include "report/json/reply_json.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "console/terminal_text.h"
#include "failure_cause.h"
#include "framing.h"
#include "language.h"
#include "result_messages.h"

namespace vaultcheck::cli {

namespace {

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

// A header as JSON carries it: the text when every byte prints, else null
// beside its hex, never raw zero bytes.
nlohmann::json headerText(const std::string& header)
{
    return PrintsAsIs(header) ? nlohmann::json(header) : nlohmann::json(nullptr);
}

// The JSON object: the outcome, where it went, what the trace found and,
// with decoding, its items.
nlohmann::json replyObject(const ExchangeResult& result, const ExchangeInputs& inputs, int status,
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
    std::string message = ExchangeMessage(result, ProcessLanguage());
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

} // namespace

std::string ReplyJson(const ExchangeResult& result, const ExchangeInputs& inputs, int status,
                      const std::optional<DecodedReply>& decoded, const std::string& unexpected)
{
    return replyObject(result, inputs, status, decoded, unexpected)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
        "\n";
}

} // namespace vaultcheck::cli
