/*
 * Reads a suite or a bare target from a file and turns the target into the inputs an exchange
 * starts from. Loading goes from file text to parser to TLS file names resolved beside the file;
 * MergedTarget then lays the command line's options over the result, and BaseInputs checks the
 * whole. That order matters: resolving comes before merging, so only names written in the file
 * move to its folder. Failures are returned as an empty optional.
 */
#include "run/suite_target.h"

#include <variant>

#include "exchange/checked_inputs.h"
#include "cli_texts.h"
#include "console/complaint.h"
#include "deadline.h"
#include "exchange/expectation_options.h"
#include "run/suite_messages.h"
#include "suite_text.h"
#ifdef VAULTCHECK_SUITE_YAML
#include "suite_yaml.h"
#endif

namespace vaultcheck::cli {

namespace {

// The length test must come first: for a text shorter than the ending, the unsigned subtraction
// would wrap round and compare would throw. Letter case counts, so "A.YAML" does not end with
// ".yaml".
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool IsSuiteDocument(const std::string& file)
{
    return endsWith(file, ".yaml") || endsWith(file, ".yml") || endsWith(file, ".json");
}

// A suite's files are where the suite is, wherever the run is started
// from: its relative paths are read from the suite file's folder.
void ReadBesideTheSuite(const std::string& suiteFile, SuiteTarget& target)
{
    const std::filesystem::path folder = std::filesystem::path(suiteFile).parent_path();
    // A bare file name such as "suite.yaml" has an empty parent folder. Its relative names already
    // resolve from the working folder, so they can stay as they are.
    if (suiteFile == "-" || folder.empty() || !target.tls) {
        return;
    }
    // For the suite "ci/suite.yaml", "ca.pem" becomes "ci/ca.pem", while "/etc/ca.pem" is kept.
    // Names left empty are skipped by EachTlsFileOf, so an unset file does not turn into the
    // folder itself.
    EachTlsFileOf(*target.tls, [&](const std::filesystem::path& file) { return file.is_relative() ? folder / file : file; });
}

// The suite, or nothing with the reason on standard error.
std::optional<Suite> LoadSuite(const RunOptions& options)
{
    auto read = ReadSuiteFile(options.suite);
    if (const auto* error = std::get_if<SuiteError>(&read)) {
        Complain(SuiteErrorMessage(options.suite, *error));
        return std::nullopt;
    }
    const std::string& text = std::get<std::string>(read);
    // Starts as an error because a variant would otherwise begin as an empty Suite. Each branch
    // that goes on to the check below replaces it.
    std::variant<Suite, SuiteError> parsed = SuiteError{SuiteProblem::NoSteps, {}, 0, 0};
    if (IsSuiteDocument(options.suite)) {
#ifdef VAULTCHECK_SUITE_YAML
        parsed = ParseSuiteYaml(text);
#else
        Complain(NoYamlMessage(options.suite));
        return std::nullopt;
#endif
    } else {
        // The name alone decides the parser, so "-" is read as request lines too. The expectation
        // options are handed over only on this path.
        parsed = ParseRequestLines(text, ExpectationsOf(options.expectErrors, options.expectReply));
    }
    if (const auto* error = std::get_if<SuiteError>(&parsed)) {
        Complain(SuiteErrorMessage(options.suite, *error));
        return std::nullopt;
    }
    Suite suite = std::get<Suite>(std::move(parsed));
    ReadBesideTheSuite(options.suite, suite.target);
    return suite;
}

// The target: the command line's options over the suite's.
SuiteTarget MergedTarget(const RunOptions& options, const SuiteTarget& file)
{
    // Starts as a copy, so whatever the command line leaves out keeps the file's value. Port,
    // header and trailer are not merged here; BaseInputs settles those from the options and the
    // file's target.
    SuiteTarget target = file;
    if (options.address) {
        target.address = options.address;
    }
    if (options.type) {
        target.type = options.type;
    }
    if (options.timeoutSeconds) {
        target.timeoutSeconds = *options.timeoutSeconds;
    }
    if (options.connectTimeoutSeconds) {
        target.connectTimeoutSeconds = *options.connectTimeoutSeconds;
    }
    // --tls keeps the suite's TLS settings; each TLS option replaces its own.
    if (options.tls || options.tlsOptions.any()) {
        // With no TLS settings in the suite, the options are laid over default ones. With no TLS
        // option given, the suite's settings stay, so TLS set there remains on.
        target.tls = options.tlsOptions.over(file.tls.value_or(TlsSettings{}));
    }
    return target;
}

// The exchange inputs every step starts from, checked as the single
// exchange checks its options; nothing with the reason on standard error.
std::optional<ExchangeInputs> BaseInputs(const RunOptions& run, const SuiteTarget& target, const SuiteTarget& file)
{
    if (!target.address) {
        Complain(NoAddressMessage());
        return std::nullopt;
    }
    Options options;
    options.address = *target.address;
    options.type = target.type.value_or(options.type);
    // The option wins, then the file's port, then the default already in options. The file's
    // number becomes text because options.port holds text: port 9000 in the file gives "9000"
    // unless --port is given. Header and trailer follow the same order.
    options.port = run.port.value_or(file.port ? std::to_string(*file.port) : options.port);
    // True only for a port from the command line; one from the file does not count as given.
    options.portGiven = run.port.has_value();
    options.optionPrefix = run.optionPrefix;
    options.header = run.header.value_or(file.header ? std::to_string(*file.header) : options.header);
    options.trailer = run.trailer.value_or(file.trailer ? std::to_string(*file.trailer) : options.trailer);
    options.request = ""; // each step brings its own
    options.headerSequence = target.headerSeq.value_or(false);
    if (target.headerText) {
        options.headerText = target.headerText;
    }
    if (target.trailerText) {
        options.trailerText = target.trailerText;
    }
    // The presence of the settings turns TLS on, even if each of them is at its default.
    options.tls = target.tls.has_value();
    if (target.tls) {
        options.tlsSettings = *target.tls;
        // Tested on the target's combined settings, since the passphrase file may come from one
        // source and the key from the other.
        if (!target.tls->keyPassFile.empty() && target.tls->keyFile.empty()) {
            Complain(PassFileWithoutKeyMessage());
            return std::nullopt;
        }
    }
    auto inputs = CheckedInputs(options);
    if (!inputs) {
        return std::nullopt;
    }
    // Set after the check because the limits are fields of the checked inputs. A timeout that is
    // not given leaves the limit CheckedInputs chose.
    if (target.timeoutSeconds) {
        inputs->limits.reply = LimitOfSeconds(*target.timeoutSeconds);
    }
    if (target.connectTimeoutSeconds) {
        inputs->limits.connect = LimitOfSeconds(*target.connectTimeoutSeconds);
    }
    return inputs;
}

std::optional<SuiteTarget> LoadTargetFile(const std::string& file)
{
    // Read before YAML support matters, so a file that cannot be read is reported as such even in
    // a build without it. The file's extension is not looked at.
    auto read = ReadSuiteFile(file);
    if (const auto* error = std::get_if<SuiteError>(&read)) {
        Complain(SuiteErrorMessage(file, *error));
        return std::nullopt;
    }
#ifdef VAULTCHECK_SUITE_YAML
    auto parsed = ParseTargetYaml(std::get<std::string>(read));
    if (const auto* error = std::get_if<SuiteError>(&parsed)) {
        Complain(SuiteErrorMessage(file, *error));
        return std::nullopt;
    }
    SuiteTarget target = std::get<SuiteTarget>(std::move(parsed));
    ReadBesideTheSuite(file, target);
    return target;
#else
    Complain(NoYamlMessage(file));
    return std::nullopt;
#endif
}

} // namespace vaultcheck::cli
