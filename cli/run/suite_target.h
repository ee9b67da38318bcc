// A suite and its target as a run reads them: the suite file loaded (YAML
// or JSON, else one request a line), its TLS files read beside it, the
// command line's options over the suite's target, and the exchange inputs
// every step starts from, checked as the single exchange checks its own.
// Each says why on standard error when it gives nothing.
#ifndef VAULTCHECK_CLI_SUITE_TARGET_H
#define VAULTCHECK_CLI_SUITE_TARGET_H

#include <filesystem>
#include <optional>
#include <string>

#include "exchange.h"
#include "run/run_options.h"
#include "suite.h"

namespace vaultcheck::cli {

// The TLS settings' files, each as fix makes it.
template <typename Fix> void EachTlsFileOf(TlsSettings& tls, Fix fix)
{
    for (std::string* file : {&tls.caFile, &tls.certFile, &tls.keyFile, &tls.keyPassFile}) {
        if (!file->empty()) {
            *file = fix(std::filesystem::path(*file)).string();
        }
    }
}

// Whether the file is read as a document (YAML or JSON) by its name.
bool IsSuiteDocument(const std::string& file);

// The target's relative file names read from the suite file's folder.
void ReadBesideTheSuite(const std::string& suiteFile, SuiteTarget& target);

std::optional<Suite> LoadSuite(const RunOptions& options);

// A file holding a suite's target: map alone, its files read beside it.
std::optional<SuiteTarget> LoadTargetFile(const std::string& file);

// The command line's options over the target the file gives.
SuiteTarget MergedTarget(const RunOptions& options, const SuiteTarget& file);

std::optional<ExchangeInputs> BaseInputs(const RunOptions& run, const SuiteTarget& target, const SuiteTarget& file);

} // namespace vaultcheck::cli

#endif
