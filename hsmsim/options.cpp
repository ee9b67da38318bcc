/*
 * Turns the command line into an Options value or an exit status. Each option is bound to a field
 * of one local Options, whose initial values double as the defaults shown in the help, and carries
 * its own check. Rules between options are declared as needs and excludes links, except the port
 * file's clash with the inputs, which is tested after parsing. Failures of either kind leave as
 * parser exceptions and end in the same handler.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>
#include <vector>

#include "command_line_words.h"
#include "fault_modes.h"
#include "field_rules.h"
#include "hsmsim_texts.h"
#include "named_option.h"
#include "same_file.h"

namespace hsmsim {

namespace {

// The port file is hsmsim's one output: it never replaces a file the run
// reads, whatever link or second name leads there.
void refusePortFileOverAnInput(const Options& options)
{
    // Holds pointers into options, so the paths compared are those the parser stored. An option
    // that names another file to read belongs in this list, or the port file could replace that
    // file.
    const std::pair<const char*, const std::string*> inputs[] = {
        {"--replay", &options.replayFile},           {"--tls-cert", &options.tlsCert},
        {"--tls-key", &options.tlsKey},               {"--tls-key-pass-file", &options.tlsKeyPassFile},
        {"--tls-client-ca", &options.tlsClientCa},
    };
    for (const auto& [flag, path] : inputs) {
        // Thrown as a parser error so that ParseOptions reports it like a bad argument, naming the
        // input option it clashes with.
        if (vaultcheck::NameOneFile(options.portFile, *path)) {
            throw CLI::ValidationError("--port-file", vaultcheck::SayFilled(texts::kPortFileIsInput, {flag}));
        }
    }
}

// Built from the same table as the help text, so a mode added to kFaultModes is both accepted and
// described.
vaultcheck::OptionNames<Fault> faultNames()
{
    vaultcheck::OptionNames<Fault> names;
    for (const FaultMode& mode : kFaultModes) {
        names.emplace_back(std::string(mode.name), mode.fault);
    }
    return names;
}

// The lead-in, then a line for each fault: its name and its own words.
std::string faultHelp()
{
    // The longest name sets the column where the descriptions start. If it has 12 characters, a
    // name of 5 is followed by 12 + 2 - 5 = 9 blanks, and the longest itself by 2.
    std::size_t widest = 0;
    for (const FaultMode& mode : kFaultModes) {
        widest = std::max(widest, mode.name.size());
    }
    std::string help(vaultcheck::Say(texts::kFault));
    for (const FaultMode& mode : kFaultModes) {
        help += "\n  " + std::string(mode.name) + std::string(widest + 2 - mode.name.size(), ' ') +
            std::string(vaultcheck::Say(mode.help));
    }
    return help;
}

const vaultcheck::OptionNames<vaultcheck::TlsVersion> kTlsCeilings = vaultcheck::TlsVersionNames();

// An error code goes on the wire as two bytes: two printable ASCII
// characters, neither a byte of a longer character nor a control byte that
// would act on the terminal of whoever reads the reply, nor a blank that
// reports listing codes apart by blanks would split.
std::string errorCodeRefusal(const std::string& value)
{
    // The bounds hold whether char is signed or not: a byte such as 0xC3 is negative and fails the
    // first test, or is above 0x7E and fails the second.
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c <= 0x7E; });
    if (value.size() == 2 && printable) {
        // For a CLI11 validator an empty string means accepted; other text is the error message.
        // An empty value is refused here, since its size is not 2.
        return {};
    }
    // The value itself is left out: it may hold the very bytes refused.
    return std::string(vaultcheck::Say(texts::kBadErrorCode));
}

} // namespace

// Nothing the parser throws as a ParseError escapes; the caller gets a status instead, and a
// half-filled Options is never returned.
std::variant<Options, int> ParseOptions(int argc, const char* const* argv)
{
    const auto say = [](const vaultcheck::Bilingual& text) { return std::string(vaultcheck::Say(text)); };
    CLI::App app{say(texts::kIntro)};
    vaultcheck::SpeakProcessLanguage(app, "hsmsim");
    // The parser keeps references to these fields, so the struct must outlive the parse.
    // capture_default_str() reads a field when it is called, so defaults have to be in place
    // before the options are added.
    Options options;

    app.add_option("--bind", options.bind, say(texts::kBind))->capture_default_str();
    // The lower bound is -1 rather than 0 because -1 turns the framing off, while 0 asks for any
    // free port.
    app.add_option("--trx48-port", options.trx48Port, say(texts::kTrx48Port))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(-1, vaultcheck::kPortMost));
    app.add_option("--racal-port", options.racalPort, say(texts::kRacalPort))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(-1, vaultcheck::kPortMost));
    app.add_option("--cpcc-port", options.cpccPort, say(texts::kCpccPort))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(-1, vaultcheck::kPortMost));
    app.add_option("--header", options.header, say(texts::kHeader))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(vaultcheck::kFrameLengthLeast, vaultcheck::kFrameLengthMost));
    app.add_option("--trailer", options.trailer, say(texts::kTrailer))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(vaultcheck::kFrameLengthLeast, vaultcheck::kFrameLengthMost));
    const vaultcheck::OptionNames<Fault> faults = faultNames();
    vaultcheck::AddNamedOption(app, "--fault", options.fault, faults, vaultcheck::OneOfNames(faults), faultHelp());
    // Zero is allowed and means no delay; the upper bound is 600000 ms, ten minutes.
    app.add_option("--delay-ms", options.delayMs, say(texts::kDelayMs))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(0, 600000));
    // At least one second, at most 86400, which is a day.
    app.add_option("--idle-timeout", options.idleSeconds,
                   say(texts::kIdleTimeout))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(1, 86400));
    app.add_option(
           "--max-connections", options.maxConnections,
           say(texts::kMaxConnections))
        ->capture_default_str()
        ->check(vaultcheck::IntegerIn(1, 100000));
    app.add_option("--threads", options.threads, say(texts::kThreads))->capture_default_str()->check(vaultcheck::IntegerIn(1, 64));
    // Not checked with ExistingFile, because the run creates this file itself.
    app.add_option("--port-file", options.portFile,
                   say(texts::kPortFile))
        ->check(vaultcheck::FileName());
    app.add_option("--error", options.errorCode,
                   say(texts::kError))
        ->check(CLI::Validator(errorCodeRefusal, "CODE"));
#ifdef HSMSIM_REPLAY
    // Without HSMSIM_REPLAY the parser does not know these two options, and replayFile stays
    // empty.
    auto* replayOption = app.add_option("--replay", options.replayFile, say(texts::kReplay))
                             ->type_name("FILE")
                             ->check(vaultcheck::FileName());
    // needs() applies only when the option is typed, so the default code does not force --replay
    // on anyone.
    app.add_option("--replay-miss", options.replayMiss, say(texts::kReplayMiss))
        ->capture_default_str()
        ->check(CLI::Validator(errorCodeRefusal, "CODE"))
        ->needs(replayOption);
#endif
#ifdef HSMSIM_COMMANDS
    auto* lmkOption = app.add_option("--lmk", options.lmkFile, say(texts::kLmk))
                          ->type_name("FILE")
                          ->check(vaultcheck::ExistingFile());
    auto* parityOption = app.add_flag("--no-parity-check", options.noParityCheck, say(texts::kNoParityCheck));
    // CLI11 records an exclusion on both options, so the order on the command line does not
    // matter.
    app.add_flag("--echo", options.echo, say(texts::kEcho))->excludes(lmkOption)->excludes(parityOption);
#else
    // The two options --echo would exclude do not exist in this build.
    app.add_flag("--echo", options.echo, say(texts::kEcho));
#endif
    app.add_flag("--quiet", options.quiet, say(texts::kQuiet));
    auto* certOption =
        app.add_option("--tls-cert", options.tlsCert, say(texts::kTlsCert))
            ->check(vaultcheck::ExistingFile());
    auto* keyOption = app.add_option("--tls-key", options.tlsKey, say(texts::kTlsKey))
                          ->check(vaultcheck::ExistingFile())
                          ->needs(certOption);
    // needs() works one way only, so the pair takes two calls; this one has to wait until
    // keyOption exists. A certificate without a key, or a key without a certificate, is then
    // refused.
    certOption->needs(keyOption);
    // Needing the key is enough to need the certificate too, through the key's own link.
    app.add_option("--tls-key-pass-file", options.tlsKeyPassFile,
                   say(texts::kTlsKeyPassFile))
        ->check(vaultcheck::ExistingFile())
        ->needs(keyOption);
    app.add_option("--tls-client-ca", options.tlsClientCa,
                   say(texts::kTlsClientCa))
        ->check(vaultcheck::ExistingFile())
        ->needs(certOption);
    // Without a certificate there is no TLS for a ceiling to limit, so the option is refused
    // alone.
    vaultcheck::AddNamedOption(app, "--tls-max", options.tlsMax, kTlsCeilings, vaultcheck::OneOfNames(kTlsCeilings),
                               say(texts::kTlsMax))
        ->needs(certOption);
    try {
        app.parse(argc, argv);
        // Runs after the parse, when all the paths are known, and inside the try, so that its
        // ValidationError, a kind of ParseError, is printed and turned into status 1 below.
        refusePortFileOverAnInput(options);
    } catch (const CLI::ParseError& error) {
        // --help and --version are not errors; every real parse error is 1.
        return app.exit(error) == 0 ? 0 : 1;
    }
    return options;
}

} // namespace hsmsim
