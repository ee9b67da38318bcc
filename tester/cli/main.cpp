// vaultcheck-cli: the Test dialog's exchange from a shell, with the same
// field checks, prompts and reply texts.
#include <CLI/CLI.hpp>
#include <iostream>
#include <iterator>
#include <map>

#include "cryptolink.h"
#include "field_checks.h"
#include "load_run.h"
#include "test_exchange.h"
#include "texts.h"

namespace {

using vaultcheck::Outcome;

enum ExitCode {
    kReplied = 0,
    kBadArguments = 1,
    kRefused = 2,
    kConnectFailed = 3,
    kExchangeFailed = 4,
    kReplyTooShort = 5,
};

const std::map<std::string, int> kTypes = {{"trx48", 0}, {"racal", 1}, {"cpcc", 2}};

// Reads an integer field as the dialog does; prints the dialog's prompt and
// returns nothing when the text fails a check.
std::optional<std::int32_t> integerField(const std::string& text, std::int32_t low, std::int32_t high)
{
    const auto value = vaultcheck::ReadIntegerField(text);
    if (!value) {
        std::cerr << vaultcheck::texts::kNotAnInteger << "\n";
        return std::nullopt;
    }
    if (*value < low || *value > high) {
        std::cerr << vaultcheck::texts::format(vaultcheck::texts::kIntegerRange,
                                               {std::to_string(low), std::to_string(high)})
                  << "\n";
        return std::nullopt;
    }
    return value;
}

std::string readStandardInput()
{
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
    return text;
}

int exitCodeOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Reply:
        return kReplied;
    case Outcome::Refused:
        return kRefused;
    case Outcome::ConnectFailed:
        return kConnectFailed;
    case Outcome::ExchangeFailed:
        return kExchangeFailed;
    case Outcome::ReplyTooShort:
        return kReplyTooShort;
    }
    return kExchangeFailed;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"vaultcheck-cli: send one request to a payment HSM and print its reply.\n\n"
                 "The reply prints on standard output as the Test dialog shows it: hex for TRX48 and\n"
                 "CPCC, text for RACAL. Exit status: 0 reply printed; 1 bad arguments or a failed\n"
                 "field check; 2 request refused (nothing sent); 3 connect failed; 4 exchange failed\n"
                 "(send or read failed, no reply in time, or closed without a reply); 5 reply shorter\n"
                 "than its framing (its raw hex still printed on standard output).\n\n"
                 "Load mode (--repeat N): N exchanges of the request over --concurrency workers, a\n"
                 "connection each; prints exchanges made, failures by outcome, exchanges per second\n"
                 "and latency min / p50 / p99 / max. Exit status 0 when every exchange got a reply,\n"
                 "4 otherwise."};
    std::string type = "trx48";
    std::string port = "6666";
    std::string header = "8";
    std::string trailer = "0";
    int timeoutSeconds = CRYPTOLINK_DEFAULT_REPLY_MS / 1000;
    std::string address;
    std::string request = "-";
    std::uint64_t repeat = 0;
    unsigned concurrency = 1;

    app.add_option("--type", type, "Command type: trx48, racal or cpcc")
        ->capture_default_str()
        ->check(CLI::IsMember(kTypes, CLI::ignore_case));
    app.add_option("--port", port, "HSM service port, 0 to 65535")->capture_default_str();
    app.add_option("--header", header, "RACAL message header length, 0 to 99")->capture_default_str();
    app.add_option("--trailer", trailer, "RACAL message trailer length, 0 to 99")->capture_default_str();
    app.add_option("--timeout", timeoutSeconds, "Seconds to wait for the reply (0: as long as the system does)")
        ->capture_default_str()
        ->check(CLI::Range(0, 2000000));
    app.add_option("--repeat", repeat, "Load mode: make this many exchanges")->check(CLI::Range(1ull, 1000000000ull));
    app.add_option("--concurrency", concurrency, "Load mode: parallel workers")
        ->capture_default_str()
        ->check(CLI::Range(1u, 1024u));
    app.add_option("ADDRESS", address, "HSM IPv4 address, dotted decimal")->required();
    app.add_option("REQUEST", request,
                   "Request: hex digits for TRX48 and CPCC (blanks and line breaks allowed), text for RACAL;\n"
                   "absent or - reads standard input, dropping one trailing line break");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }

    vaultcheck::ExchangeInputs inputs;
    const auto octets = vaultcheck::ParseDottedAddress(address);
    if (!octets) {
        std::cerr << vaultcheck::texts::format(vaultcheck::texts::kBadAddress, {address}) << "\n";
        return kBadArguments;
    }
    inputs.octets = *octets;
    // The dialog's order of checks: port, request, then header and trailer.
    const auto portValue = integerField(port, vaultcheck::kPortMin, vaultcheck::kPortMax);
    if (!portValue) {
        return kBadArguments;
    }
    inputs.request = request == "-" ? readStandardInput() : request;
    if (inputs.request.size() > static_cast<std::size_t>(vaultcheck::kRequestMaxChars)) {
        std::cerr << vaultcheck::texts::format(vaultcheck::texts::kTooManyChars,
                                               {std::to_string(vaultcheck::kRequestMaxChars)})
                  << "\n";
        return kBadArguments;
    }
    const auto headerValue = integerField(header, vaultcheck::kLengthFieldMin, vaultcheck::kLengthFieldMax);
    if (!headerValue) {
        return kBadArguments;
    }
    const auto trailerValue = integerField(trailer, vaultcheck::kLengthFieldMin, vaultcheck::kLengthFieldMax);
    if (!trailerValue) {
        return kBadArguments;
    }
    inputs.port = *portValue;
    inputs.commandType = kTypes.at(CLI::detail::to_lower(type));
    inputs.headerLength = *headerValue;
    inputs.trailerLength = *trailerValue;

    secSetTimeouts(CRYPTOLINK_DEFAULT_CONNECT_MS, timeoutSeconds * 1000);
    if (repeat > 0) {
        const vaultcheck::LoadReport report = vaultcheck::RunLoad(inputs, repeat, concurrency);
        std::cout << vaultcheck::FormatLoadReport(report);
        return report.count(Outcome::Reply) == report.exchanges ? kReplied : kExchangeFailed;
    }
    const vaultcheck::ExchangeResult result = vaultcheck::RunTestExchange(inputs);
    if (result.outcome == Outcome::Reply || result.outcome == Outcome::ReplyTooShort) {
        std::cout << result.replyText << "\n";
    }
    if (!result.message.empty()) {
        std::cerr << result.message << "\n";
    }
    return exitCodeOf(result.outcome);
}
