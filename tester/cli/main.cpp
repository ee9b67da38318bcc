// vaultcheck-cli: the Test dialog's exchange from a shell, with the same
// field checks, prompts and reply texts.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command_type.h"
#include "console.h"
#include "cryptolink.h"
#include "exchange.h"
#include "exchange_fields.h"
#include "field_rules.h"
#include "load_report.h"
#include "load_run.h"
#include "reply_decoder.h"
#include "terminal_text.h"
#include "texts.h"
#include "tls_client.h"
#include "write_all.h"

namespace {

using vaultcheck::Outcome;

// Statuses of the command line itself; those of an exchange come from the
// outcome table.
constexpr int kBadArguments = 1;
// The help text in main spells this number out ("4 otherwise"), so the two have to change
// together.
constexpr int kLoadHadFailures = 4;
// Returned by printed in place of the status the exchange or load run earned.
constexpr int kOutputNotWritten = 7;

std::string exitStatusHelp()
{
    std::string text = "Exit status: " + std::to_string(kBadArguments) +
        " bad arguments or a failed field check (the dialog's prompt on standard error)";
    // The exchange statuses are listed from the same table that gives main its exit status, so a
    // new outcome appears in the help by itself.
    for (const auto& info : vaultcheck::kOutcomes) {
        text += "; " + std::to_string(info.exitStatus) + " " + std::string(info.help);
    }
    text += "; " + std::to_string(kOutputNotWritten) + " the reply could not be written to standard output.";
    return text;
}

// Reads an integer option as the dialog reads its field; prints the
// framework's prompt and returns nothing when it fails its rule. The
// dialog's box holds what its reading looks at; an option has no box, so
// longer text is refused rather than cut into another number.
std::optional<std::int32_t> integerOption(const std::string& text, const vaultcheck::FieldRule& rule)
{
    if (text.size() > fieldrules::kIntegerFieldChars) {
        std::cerr << fieldrules::kNotAnInteger << "\n";
        return std::nullopt;
    }
    // The result holds either a refusal with its prompt or the number. The prompt is printed here,
    // so main only has to turn an empty return into status 1.
    const auto checked = fieldrules::CheckIntegerField(text, rule.low, rule.high);
    if (const auto* refusal = std::get_if<fieldrules::Refusal>(&checked)) {
        std::cerr << refusal->prompt << "\n";
        return std::nullopt;
    }
    return std::get<std::int32_t>(checked);
}

// Standard input up to the request limit and one line break; more is
// refused without reading the rest, so an endless stream cannot fill memory.
std::optional<std::string> readStandardInput()
{
    const std::size_t most = static_cast<std::size_t>(vaultcheck::kRequestMaxChars) + 2;
    // The limit of 2800 plus CR LF makes 2802 bytes; the buffer has one more. If that 2803rd byte
    // arrives, at least 2801 remain after the line break is dropped, and the size check below
    // refuses the text.
    std::string text(most + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        // A pipe can deliver its data in pieces, so each read continues where the last one ended,
        // until the input ends or the buffer is full.
        const long n = vaultcheck::console::ReadInput(text.data() + got, text.size() - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    // One break only, as LF or CR LF: "AB\r\n" becomes "AB", while "AB\n\n" keeps its first line
    // feed. A CR with no LF after it stays in the request.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
    if (text.size() > static_cast<std::size_t>(vaultcheck::kRequestMaxChars)) {
        return std::nullopt;
    }
    return text;
}

// Text from the HSM as the operator's standard output should get it: the
// bytes exactly for a pipe or file, escaped for a terminal.
std::string forOutput(const std::string& text)
{
    if (!vaultcheck::console::IsTerminal(vaultcheck::console::kOutput)) {
        return text;
    }
    return vaultcheck::EscapeForTerminal(text, vaultcheck::console::TerminalIsUtf8());
}

// Meanings in the operator's language: Chinese under a zh locale.
bool chineseLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even against Chinese: LC_ALL=C
        // with LANG=zh_CN.UTF-8 gives false.
        if (value != nullptr && *value != '\0') {
            return std::strncmp(value, "zh", 2) == 0;
        }
    }
    return false;
}

// Columns a label takes on a terminal: a Chinese character takes two.
std::size_t displayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Counts UTF-8 lead bytes as two columns and continuation bytes (10xxxxxx) as none. Three
        // Chinese characters are nine bytes, three of them lead bytes, so they take 6 columns.
        width += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? 2 : 0;
    }
    return width;
}

// The single-mode JSON object: the outcome and, with decoding, its items.
nlohmann::json replyJson(const vaultcheck::ExchangeResult& result, int status,
                         const std::optional<vaultcheck::DecodedReply>& decoded)
{
    // reply is null when the outcome carries no reply, while reply_hex is written for every
    // outcome from the raw bytes. A consumer can therefore tell an empty reply from none at all.
    nlohmann::json out = {
        {"outcome", vaultcheck::InfoOf(result.outcome).name},
        {"exit_status", status},
        {"reply",
         vaultcheck::CarriesReply(result.outcome) ? nlohmann::json(result.replyText) : nlohmann::json(nullptr)},
        {"reply_hex", vaultcheck::HexText(result.raw)}};
    // The message key is left out when there is nothing to say; the decoded keys below appear only
    // when a reply was decoded.
    if (!result.message.empty()) {
        out["message"] = result.message;
    }
    if (decoded) {
        out["header"] = decoded->header;
        out["response_code"] = decoded->responseCode;
        out["answers_command"] = decoded->answersCommand;
        out["error_code"] = decoded->errorCode;
        out["error_meaning"] = decoded->errorMeaning != nullptr ? nlohmann::json(decoded->errorMeaning->en) : nullptr;
        out["error_meaning_zh"] =
            decoded->errorMeaning != nullptr ? nlohmann::json(decoded->errorMeaning->zh) : nullptr;
        // Set to an array first, so a reply without fields gives [] rather than no key.
        out["fields"] = nlohmann::json::array();
        for (const auto& [name, value] : decoded->fields) {
            out["fields"].push_back({{"name", name}, {"value", value}});
        }
        out["header_length_hint"] =
            decoded->headerLengthHint ? nlohmann::json(*decoded->headerLengthHint) : nlohmann::json(nullptr);
    }
    return out;
}

// Writes text to standard output and passes status through when all of it was written. Single mode
// and load mode both end here, so a lost reply or report gives the same exit status in either.
int printed(std::string_view text, int status)
{
    if (!vaultcheck::WriteAll(vaultcheck::console::kOutput, text)) {
        std::cerr << "vaultcheck-cli: the reply could not be written to standard output: " << std::strerror(errno)
                  << "\n";
        return kOutputNotWritten;
    }
    return status;
}

// The load run, with a progress line on a terminal for runs past 2 s.
int runLoad(const vaultcheck::ExchangeInputs& inputs, const vaultcheck::LoadOptions& options, bool json)
{
    // Both combinations are refused before any connection is made. On a kept connection a TRX48
    // reply is whatever one read brings, so two replies arriving together would count as one.
    if (options.connection == vaultcheck::Connection::Keep && options.pipeline > 1 &&
        vaultcheck::CommandTypeOf(inputs.commandType) == vaultcheck::CommandType::Trx48) {
        std::cerr << "vaultcheck-cli: TRX48 replies carry no length, so they cannot be pipelined (--pipeline 1)\n";
        return kBadArguments;
    }
    // A new connection carries a single exchange, which leaves no room for a second request in
    // flight.
    if (options.connection == vaultcheck::Connection::New && options.pipeline > 1) {
        std::cerr << "vaultcheck-cli: --pipeline needs --connection keep\n";
        return kBadArguments;
    }
    // Standard error is what is tested, because the progress line goes there; sending the report
    // to a file leaves the progress visible.
    const bool terminal = vaultcheck::console::IsTerminal(vaultcheck::console::kError);
    bool drawn = false;
    double lastSeconds = 0;
    std::uint64_t lastReplies = 0;
    // Draws one line over the last. The rate covers the time since the previous drawn line, and
    // the first one covers the run so far: 5000 replies at 2.0 s show 2500/s, then 8000 at 3.0 s
    // show 3000/s.
    const auto progress = [&](const vaultcheck::LoadProgress& now) {
        if (now.seconds < 2) {
            return;
        }
        // Two calls with the same time would divide by zero, so the rate is then shown as 0.
        const double current = now.seconds > lastSeconds
            ? static_cast<double>(now.replies - lastReplies) / (now.seconds - lastSeconds)
            : 0;
        lastSeconds = now.seconds;
        lastReplies = now.replies;
        char line[160];
        // The leading carriage return moves back to the start of the line, so each update
        // overwrites the one before.
        std::snprintf(line, sizeof line, "\r%8.1f s  %12llu replies  %10.0f/s  %8llu failures ", now.seconds,
                      static_cast<unsigned long long>(now.replies), current,
                      static_cast<unsigned long long>(now.failures));
        vaultcheck::WriteAll(vaultcheck::console::kError, line);
        drawn = true;
    };
    // Without a terminal an empty function is passed, so no control characters end up in a
    // redirected error log.
    auto ran = vaultcheck::RunLoad(inputs, options,
                                   terminal ? std::function<void(const vaultcheck::LoadProgress&)>(progress)
                                            : std::function<void(const vaultcheck::LoadProgress&)>());
    // Ends the progress line, which has no line break of its own, before a refusal or the report
    // is printed.
    if (drawn) {
        vaultcheck::WriteAll(vaultcheck::console::kError, "\n");
    }
    if (const auto* refusal = std::get_if<vaultcheck::LoadRefusal>(&ran)) {
        std::cerr << "vaultcheck-cli: " << refusal->message << "\n";
        return kBadArguments;
    }
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    const bool racal = vaultcheck::CommandTypeOf(inputs.commandType) == vaultcheck::CommandType::Racal;
    // Status 0 needs a complete reply to every exchange; a single failure gives kLoadHadFailures,
    // and a failed write overrides both.
    return printed(json ? vaultcheck::LoadReportJson(report, racal) : vaultcheck::FormatLoadReport(report),
                   report.allReplied() ? 0 : kLoadHadFailures);
}

} // namespace

// Runs in stages that each may end the program: parse the options, check the fields, set up
// timeouts and TLS, then branch to a load run or a single exchange. Everything that can be refused
// for bad arguments is checked before the request is sent, so status 1 from these checks means the
// HSM never saw it. Replies and reports go to standard output, while prompts, warnings and
// messages go to standard error, except that JSON carries the message inside its object.
int main(int argc, char** argv)
{
    // A reader that has gone is a failed write (status 7), not a silent death.
    vaultcheck::console::PrepareStandardStreams();

    CLI::App app{"vaultcheck-cli: send one request to a payment HSM and print its reply.\n\n"
                 "The reply prints on standard output as the Test dialog shows it: hex for TRX48 and\n"
                 "CPCC, text for RACAL. On a terminal, control and non-printable bytes of the reply are\n"
                 "written as \\xNN escapes (and a backslash as \\\\); a pipe or file gets the bytes as sent.\n" +
                 exitStatusHelp() +
                 "\n\n"
                 "Load mode (--repeat N and/or --duration SECONDS): the request over --concurrency\n"
                 "workers, a connection per exchange (--connection new) or kept-open connections with\n"
                 "up to --pipeline requests in flight (--connection keep); closed loop, or --rate\n"
                 "requests per second with latency from each request's scheduled time. Prints\n"
                 "exchanges, failures by outcome, replies per second and latency min / p50 / p90 / p99\n"
                 "/ p99.9 / max (--format json: one object). Exit status 0 when every exchange got a\n"
                 "complete reply, 4 otherwise."};
    // The port and the two lengths stay text here so that integerOption can read them by the
    // dialog's rules and print its prompts, instead of the option parser's number conversion and
    // errors.
    std::string type = "trx48";
    std::string port = "6666";
    std::string header = "8";
    std::string trailer = "0";
    int timeoutSeconds = CRYPTOLINK_DEFAULT_REPLY_MS / 1000;
    std::string address;
    std::string request = "-";
    // Zero means the option was not given. The ranges below begin above zero, so the operator
    // cannot enter that value, and either of repeat and duration being set selects load mode.
    std::uint64_t repeat = 0;
    double duration = 0;
    unsigned concurrency = 1;
    std::string connection = "new";
    unsigned pipeline = 1;
    double rate = 0;
    double warmup = 0;
    std::string format = "text";
    bool decode = false;
    std::string commandsFile;
    bool tls = false;
    vaultcheck::TlsSettings tlsSettings;
    std::string tlsMin = "1.2";
    bool insecure = false;

    app.add_option("--type", type, "Command type: trx48, racal or cpcc")
        ->capture_default_str()
        ->check(CLI::Validator(
            [](const std::string& value) {
                // An empty string tells the parser that the value is accepted; any other text is
                // the error it prints.
                return vaultcheck::CommandTypeNamed(value) ? std::string() : "not trx48, racal or cpcc: " + value;
            },
            "trx48|racal|cpcc"));
    app.add_option("--port", port, "HSM service port, 0 to 65535")->capture_default_str();
    app.add_option("--header", header, "RACAL message header length, 0 to 99")->capture_default_str();
    app.add_option("--trailer", trailer, "RACAL message trailer length, 0 to 99")->capture_default_str();
    // The upper bound keeps the later conversion to milliseconds within a 32-bit int: 2000000 *
    // 1000 is 2000000000, below 2147483647.
    app.add_option("--timeout", timeoutSeconds, "Seconds to wait for the reply (0: as long as the system does)")
        ->capture_default_str()
        ->check(CLI::Range(0, 2000000));
    app.add_option("--repeat", repeat, "Load mode: make this many exchanges")->check(CLI::Range(1ull, 1000000000ull));
    app.add_option("--duration", duration, "Load mode: run this many seconds (with --repeat, whichever ends first)")
        ->check(CLI::Range(0.001, 31536000.0));
    app.add_option("--connection", connection, "Load mode: new (a connection per exchange) or keep")
        ->capture_default_str()
        ->check(CLI::IsMember({"new", "keep"}));
    app.add_option("--pipeline", pipeline, "Load mode with keep: requests in flight per connection, 1 to 16")
        ->capture_default_str()
        ->check(CLI::Range(1u, 16u));
    app.add_option("--rate", rate, "Load mode: requests per second in all, on a fixed schedule (open loop)")
        ->check(CLI::Range(0.001, 10000000.0));
    app.add_option("--warmup", warmup, "Load mode: seconds of exchanges made first and not counted")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--concurrency", concurrency, "Load mode: parallel workers")
        ->capture_default_str()
        ->check(CLI::Range(1u, 1024u));
    app.add_option("--format", format, "Output: text, or json (one object)")
        ->capture_default_str()
        ->check(CLI::IsMember({"text", "json"}));
    app.add_flag("--decode", decode,
                 "RACAL: decode the reply (header, response code, error code and meaning, fields,\n"
                 "and the header length it fits when the one set does not)");
    app.add_option("--commands", commandsFile, "Commands file for --decode (default: the one installed)");
    // The pointer is kept so the options below can name this flag in needs(): giving one of them
    // without --tls is a parse error rather than a setting quietly ignored.
    auto* tlsFlag = app.add_flag("--tls", tls, "Speak TLS to the HSM, verifying its certificate");
    app.add_option("--ca-file", tlsSettings.caFile, "TLS: trust this CA file (PEM) instead of the system's store")
        ->needs(tlsFlag);
    app.add_option("--cert", tlsSettings.certFile, "TLS: client certificate chain for mutual TLS (PEM), with --key")
        ->needs(tlsFlag);
    app.add_option("--key", tlsSettings.keyFile, "TLS: the client certificate's key (PEM)")->needs(tlsFlag);
    app.add_option("--server-name", tlsSettings.serverName,
                   "TLS: the name the server's certificate must carry, also sent as SNI\n"
                   "(default: ADDRESS, checked against the certificate's IP addresses)")
        ->needs(tlsFlag);
    app.add_option("--tls-min", tlsMin, "TLS: lowest version accepted, 1.2 or 1.3")
        ->capture_default_str()
        ->check(CLI::IsMember({"1.2", "1.3"}))
        ->needs(tlsFlag);
    app.add_flag("--insecure", insecure, "TLS: do not verify the server's certificate (a warning every run)")
        ->needs(tlsFlag);
    app.add_option("ADDRESS", address, "HSM IPv4 address, dotted decimal")->required();
    app.add_option("REQUEST", request,
                   "Request: hex digits for TRX48 and CPCC (blanks and line breaks allowed), text for RACAL;\n"
                   "absent or - reads standard input, dropping one trailing line break");
    try {
        // Help requests arrive as a ParseError too. exit() prints the text and returns 0 for them;
        // the parser's various error codes are all folded into kBadArguments.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }

    vaultcheck::ExchangeInputs inputs;
    // Gives the octets in the order written, or nothing if the text is not exactly four numbers
    // from 0 to 255.
    const auto octets = vaultcheck::ParseDottedAddress(address);
    if (!octets) {
        std::cerr << vaultcheck::texts::format(vaultcheck::texts::kBadAddress, {address}) << "\n";
        return kBadArguments;
    }
    inputs.octets = *octets;
    // The fields the command line has, checked in the dialog's order.
    for (const vaultcheck::FieldRule& rule : vaultcheck::kExchangeFields) {
        // Holds a value once the field has passed. Fields without a number of their own set it to
        // 0, and an empty one ends the program after the switch, its prompt already printed.
        std::optional<std::int32_t> value;
        switch (rule.field) {
        case vaultcheck::Field::Port:
            value = integerOption(port, rule);
            // The 0 for a failed check never gets used, since the program returns before any
            // exchange. The two length fields work the same way.
            inputs.port = value.value_or(0);
            break;
        case vaultcheck::Field::HeaderLength:
            value = integerOption(header, rule);
            inputs.headerLength = value.value_or(0);
            break;
        case vaultcheck::Field::TrailerLength:
            value = integerOption(trailer, rule);
            inputs.trailerLength = value.value_or(0);
            break;
        case vaultcheck::Field::Request: {
            // Standard input is read only when its turn comes, after the fields listed before it
            // have passed, so a wrong port there is reported without waiting for input.
            std::optional<std::string> text = request == "-" ? readStandardInput() : request;
            // Standard input past the limit was left unread: its length is unknown.
            const std::size_t length = text ? text->size() : static_cast<std::size_t>(rule.high) + 1;
            const auto refusal = fieldrules::CheckMaxChars(length, static_cast<std::size_t>(rule.high));
            if (refusal) {
                std::cerr << refusal->prompt << "\n";
            } else {
                // The move relies on the check above: an input that was refused as too long has a
                // length past the limit and takes the other branch, so text holds a value here.
                inputs.request = std::move(*text);
                value = 0;
            }
            break;
        }
        case vaultcheck::Field::Address: // the ADDRESS argument, read above
        case vaultcheck::Field::Result:  // the command line has no result box
        case vaultcheck::Field::CommandType:
            value = 0;
            break;
        }
        if (!value) {
            return kBadArguments;
        }
    }
    // The option's check has already refused unknown names, so the lookup has a value to
    // dereference.
    inputs.commandType = static_cast<std::int32_t>(*vaultcheck::CommandTypeNamed(type));

    // Set before the first exchange. The reply limit is given in seconds and passed on in
    // milliseconds; 0 stays 0 and means no limit of our own.
    secSetTimeouts(CRYPTOLINK_DEFAULT_CONNECT_MS, timeoutSeconds * 1000);
    if (tls) {
        // The parser lets only "1.2" and "1.3" through, so whatever is not "1.3" is 1.2.
        tlsSettings.minVersion = tlsMin == "1.3" ? vaultcheck::TlsVersion::V1_3 : vaultcheck::TlsVersion::V1_2;
        tlsSettings.verify = !insecure;
        tlsSettings.replyLimit = std::chrono::milliseconds(timeoutSeconds * 1000);
        // Settings the client cannot use are refused here, before any connection. The client that
        // results is shared and constant, and every exchange made from inputs uses it.
        auto client = vaultcheck::TlsClient::Create(tlsSettings);
        if (const auto* refusal = std::get_if<fieldrules::Refusal>(&client)) {
            std::cerr << "vaultcheck-cli: " << refusal->prompt << "\n";
            return kBadArguments;
        }
        inputs.tls = std::get<std::shared_ptr<const vaultcheck::TlsClient>>(std::move(client));
        // Written to standard error, so a script reading the reply from standard output does not
        // find the warning mixed in.
        if (insecure) {
            std::cerr << "vaultcheck-cli: warning: --insecure: the HSM's certificate is not verified; anyone on the "
                         "path can read and change this traffic\n";
        }
    }
    if (repeat > 0 || duration > 0) {
        // Designated initializers have to follow the order in which LoadOptions declares its
        // members.
        return runLoad(inputs,
                       {.repeat = repeat,
                        .duration = std::chrono::duration<double>(duration),
                        .concurrency = concurrency,
                        .connection = connection == "keep" ? vaultcheck::Connection::Keep : vaultcheck::Connection::New,
                        .pipeline = pipeline,
                        .rate = rate,
                        .warmup = std::chrono::duration<double>(warmup),
                        .connectLimit = std::chrono::milliseconds(CRYPTOLINK_DEFAULT_CONNECT_MS),
                        .replyLimit = std::chrono::milliseconds(timeoutSeconds * 1000)},
                       format == "json");
    }
    std::optional<vaultcheck::CommandTable> table;
    // The table is loaded before the exchange, so a wrong command type or an unreadable commands
    // file ends the run without sending the request.
    if (decode) {
        if (vaultcheck::CommandTypeOf(inputs.commandType) != vaultcheck::CommandType::Racal) {
            std::cerr << "vaultcheck-cli: --decode reads RACAL replies only\n";
            return kBadArguments;
        }
        auto loaded =
            vaultcheck::CommandTable::Load(commandsFile.empty() ? vaultcheck::DefaultCommandsPath() : commandsFile);
        if (const auto* error = std::get_if<vaultcheck::TableError>(&loaded)) {
            std::cerr << "vaultcheck-cli: " << error->message << "\n";
            return kBadArguments;
        }
        table = std::get<vaultcheck::CommandTable>(std::move(loaded));
    }

    const vaultcheck::ExchangeResult result = vaultcheck::RunTestExchange(inputs);
    const int status = vaultcheck::InfoOf(result.outcome).exitStatus;
    std::optional<vaultcheck::DecodedReply> decoded;
    // Decoding needs both a table and an outcome that carries a reply. Without either, decoded
    // stays empty and the output below leaves its part out.
    if (table && vaultcheck::CarriesReply(result.outcome)) {
        decoded = vaultcheck::DecodeRacalReply(
            *table, inputs.request, vaultcheck::RacalMessageOf(result.raw, inputs.trailerLength), inputs.headerLength);
    }
    // JSON is printed for failed exchanges as well, on one line, so a script gets an object to
    // parse whatever the outcome. It returns here, which keeps the message off standard error.
    if (format == "json") {
        // Invalid UTF-8 from the HSM becomes U+FFFD rather than a broken document.
        return printed(
            replyJson(result, status, decoded).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
            status);
    }
    std::string out;
    if (vaultcheck::CarriesReply(result.outcome)) {
        out = forOutput(result.replyText) + "\n";
    }
    if (decoded) {
        const auto lines =
            vaultcheck::DescribeDecodedReply(*decoded, inputs.request, inputs.headerLength, chineseLocale());
        // The widest label sets the column. A label of width 4 beside one of width 10 gets 7
        // spaces after its colon, the widest gets 1, and the values line up.
        std::size_t width = 0;
        for (const auto& line : lines) {
            width = std::max(width, displayWidth(line.first));
        }
        for (const auto& [label, value] : lines) {
            // Only the value goes through forOutput, because it can hold bytes from the HSM that a
            // terminal would act on.
            out += "  " + label + ":" + std::string(width - displayWidth(label) + 1, ' ') + forOutput(value) + "\n";
        }
    }
    // With no reply there is nothing to write and the outcome's status stands. Otherwise a failed
    // write replaces that status, even one that already reported a failure.
    const int written = out.empty() ? status : printed(out, status);
    // Printed after the reply and whether or not it could be written, so the reason for a failed
    // exchange is not lost.
    if (!result.message.empty()) {
        std::cerr << result.message << "\n";
    }
    return written;
}
