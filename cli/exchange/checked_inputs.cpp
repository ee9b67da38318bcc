#include "exchange/checked_inputs.h"
#include "console/complaint.h"

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cli_texts.h"
#include "command_line_words.h"
#include "console/console.h"
#include "deadline.h"
#include "destination.h"
#include "exchange_fields.h"
#include "exchange/field_arguments.h"
#include "field_rules.h"
#include "language.h"
#include "prompts.h"
#include "system_error_text.h"
#include "exchange/target_text.h"
#include "tls_client.h"

namespace vaultcheck::cli {

namespace {

// A header or trailer text given fills its length exactly, by the
// frame's own rule; an empty one given is refused as well.
bool fillFits(const std::optional<std::string>& text, std::int32_t length, FillPart part)
{
    const auto refusal = text ? CheckFillText(part, *text, length) : std::nullopt;
    if (refusal) {
        Complain(refusal->prompt);
    }
    return !refusal;
}

// The header and trailer bytes, checked once their lengths are read.
bool readRacalFill(const Options& options, ExchangeInputs& inputs)
{
    if (!fillFits(options.headerText, inputs.headerLength, FillPart::Header) ||
        !fillFits(options.trailerText, inputs.trailerLength, FillPart::Trailer)) {
        return false;
    }
    if (options.headerSequence && inputs.headerLength == 0) {
        Complain(Say(texts::kSequenceWithoutHeader));
        return false;
    }
    inputs.headerText = options.headerText.value_or("");
    inputs.trailerText = options.trailerText.value_or("");
    inputs.headerSequence = options.headerSequence;
    return true;
}

// Reads an integer option by the dialog's rule for its field. The dialog's
// box holds what its reading looks at; an option has no box, so longer text
// is refused rather than cut into another number. A refusal names the
// option and the value, as the parser's own do, rather than the dialog's
// prompt, which points at a field a command line does not have.
std::optional<std::int32_t> integerOption(const std::string& text, const FieldRule& rule, std::string_view option)
{
    const auto refuse = [option](const std::string& said) {
        Complain(vaultcheck::SayFilled(kOptionRefused, {option, said}));
        return std::nullopt;
    };
    const auto value =
        text.size() > fieldrules::kIntegerFieldChars ? std::nullopt : fieldrules::ReadIntegerField(text);
    if (!value) {
        return refuse(vaultcheck::SayFilled(kNotInteger, {text}));
    }
    if (*value < rule.low || *value > rule.high) {
        return refuse(vaultcheck::SayFilled(kNotInRange, {std::to_string(rule.low), std::to_string(rule.high), text}));
    }
    return *value;
}

// Standard input up to the request limit and one line break; more is
// refused without reading the rest, so an endless stream cannot fill memory.
// readError: the system's error when standard input could not be read (a
// directory, closed, opened for writing only), which is no empty request.
std::optional<std::string> readStandardInput(int& readError)
{
    const std::size_t most = static_cast<std::size_t>(kRequestMaxChars) + 2;
    std::string text(most + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const long n = console::ReadInput(text.data() + got, text.size() - got);
        if (n < 0) {
            readError = errno;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
    if (text.size() > static_cast<std::size_t>(kRequestMaxChars)) {
        return std::nullopt;
    }
    return text;
}

// The request --command and --field build, or nothing with the field named.
std::optional<std::string> builtRequest(const Options& options)
{
    const std::optional<CommandTable> table = LoadCommandsFile(options.commandsFile);
    const std::optional<BuiltRequest> built = table ? BuildFromArguments(*table, options.command, options.fields) : std::nullopt;
    return built ? std::optional(built->text) : std::nullopt;
}

// The request field: the REQUEST argument, standard input for -, or the
// request built from its fields.
bool readRequest(const Options& options, const FieldRule& rule, ExchangeInputs& inputs)
{
    int readError = 0;
    const std::string& request = options.request;
    std::optional<std::string> text;
    if (!options.command.empty()) {
        text = builtRequest(options);
        if (!text) {
            return false;
        }
    } else {
        text = request == "-" ? readStandardInput(readError) : request;
    }
    if (readError != 0) {
        Complain(vaultcheck::texts::FillPlaceholders(Say(texts::kStdinUnreadable), {SystemErrorText(readError)}));
        return false;
    }
    // Standard input past the limit was left unread: its length is unknown.
    const std::size_t length = text ? text->size() : static_cast<std::size_t>(rule.high) + 1;
    if (const auto refusal = fieldrules::CheckMaxChars(length, static_cast<std::size_t>(rule.high))) {
        Complain(refusal->prompt);
        return false;
    }
    inputs.request = std::move(*text);
    return true;
}

// The fields the command line has, checked in the dialog's order; the
// first that fails ends the checks.
bool readFields(const Options& options, bool portFromAddress, ExchangeInputs& inputs)
{
    const auto named = [&options](std::string_view option) { return "--" + options.optionPrefix + std::string(option); };
    for (const FieldRule& rule : kExchangeFields) {
        std::optional<std::int32_t> value;
        switch (rule.field) {
        case Field::Port:
            value = integerOption(options.port, rule, portFromAddress ? std::string("ADDRESS") : named("port"));
            inputs.port = value.value_or(0);
            break;
        case Field::HeaderLength:
            value = integerOption(options.header, rule, named("header"));
            inputs.headerLength = value.value_or(0);
            break;
        case Field::TrailerLength:
            value = integerOption(options.trailer, rule, named("trailer"));
            inputs.trailerLength = value.value_or(0);
            break;
        case Field::Request:
            if (readRequest(options, rule, inputs)) {
                value = 0;
            }
            break;
        case Field::Address: // the ADDRESS argument, read before the fields
        case Field::Result:  // the command line has no result box
        case Field::CommandType:
            value = 0;
            break;
        }
        if (!value) {
            return false;
        }
    }
    return true;
}

// The TLS client, whose files are read here, so a bad one ends the run
// before any exchange.
bool makeTlsClient(const Options& options, ExchangeInputs& inputs)
{
    auto client = TlsClient::Create(options.tlsSettings);
    if (const auto* refusal = std::get_if<fieldrules::Refusal>(&client)) {
        Complain(refusal->prompt);
        return false;
    }
    inputs.tls = std::get<std::shared_ptr<const TlsClient>>(std::move(client));
    if (!options.tlsSettings.verify) {
        Complain(Say(texts::kInsecure));
    }
    return true;
}

} // namespace

std::optional<ExchangeInputs> CheckedInputs(const Options& given)
{
    ExchangeInputs inputs;
    const auto target = ParseTargetText(given.address);
    if (const auto* refusal = std::get_if<TargetRefusal>(&target)) {
        Complain(Say({refusal->zh, refusal->en}));
        return std::nullopt;
    }
    const auto& [host, port] = std::get<TargetText>(target);
    Options options = given;
    if (port) {
        if (options.portGiven) {
            Complain(Say(texts::kPortGivenTwice));
            return std::nullopt;
        }
        options.port = *port;
    }
    const auto octets = ParseDottedAddress(host);
    if (octets) {
        inputs.octets = *octets;
    }
    // An address written out (IPv4, or IPv6, the one form with a colon the
    // target's text lets through) is no name: the resolver answers it at
    // once, so it needs no thread of its own to be waited for within the
    // connect limit.
    const bool addressWritten = octets.has_value() || host.find(':') != std::string::npos;
    if (!readFields(options, port.has_value(), inputs) || !readRacalFill(options, inputs)) {
        return std::nullopt;
    }
    inputs.type = options.type;
    inputs.limits.reply = LimitOfSeconds(options.timeoutSeconds);
    inputs.limits.connect = LimitOfSeconds(options.connectTimeoutSeconds);
    // Resolved once, within the connect limit: every exchange of a load run
    // tries the same addresses.
    inputs.destination = ResolveDestination(host, static_cast<std::uint16_t>(inputs.port & 0xFFFF),
                                            addressWritten ? std::chrono::milliseconds(0) : inputs.limits.connect);
    if (options.tls && !makeTlsClient(options, inputs)) {
        return std::nullopt;
    }
    return inputs;
}

} // namespace vaultcheck::cli
