// The core's TLS entry points in a program: each goes to the TLS module
// (tls_module.h), which is loaded, and OpenSSL with it, the first time TLS
// is used. Settings go to the module only when TLS is asked for, so a run
// without TLS never loads it. A module that cannot be loaded refuses the
// TLS client, naming why, before anything connects.
#include <string>

#include "program_module.h"
#include "prompts.h"
#include "tls_module.h"
#include "tls_module_path.h"

namespace vaultcheck {

namespace {

struct Loaded {
    const TlsModule* module = nullptr;
    std::string error; // why not, when not
};

// Loaded once, and never unloaded: transports made by it may outlive any
// one exchange's worker.
const Loaded& loadModule()
{
    static const Loaded loaded = [] {
        Loaded result;
        const ModuleEntry found = LoadModuleEntry(TlsModulePaths(), VAULTCHECK_TLS_MODULE_ENTRY);
        if (found.symbol != nullptr) {
            result.module = reinterpret_cast<VaultcheckTlsModuleEntry>(found.symbol)();
            return result;
        }
        result.error = found.error;
        if (result.error.empty()) {
            result.error = "the program's own folder cannot be read, so there is nowhere to look for vaultcheck-tls.so";
        }
        return result;
    }();
    return loaded;
}

} // namespace

std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> TlsClient::Create(const TlsSettings& settings)
{
    const Loaded& loaded = loadModule();
    if (loaded.module == nullptr) {
        return fieldrules::Refusal{texts::FillPlaceholders(Say(texts::kTlsModuleMissing), {loaded.error})};
    }
    loaded.module->setLanguage(ProcessLanguage());
    return loaded.module->create(settings);
}

// A client is only ever made by the module, so the module is loaded here.
const TlsSettings& TlsClient::settings() const
{
    return loadModule().module->settings(*this);
}

std::unique_ptr<Transport> MakeTlsTransport(std::shared_ptr<const TlsClient> client)
{
    const TlsModule& module = *loadModule().module;
    module.setLanguage(ProcessLanguage());
    return module.makeTransport(std::move(client));
}

} // namespace vaultcheck
