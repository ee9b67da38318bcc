// The core's TLS as a module of its own (tls_module.cpp), with OpenSSL
// behind it: the programs load it on the first use of TLS
// (tls_on_demand.cpp), so a run without TLS loads no OpenSSL.
#ifndef VAULTCHECK_TLS_MODULE_H
#define VAULTCHECK_TLS_MODULE_H

#include <memory>
#include <variant>

#include "field_rules.h"
#include "language.h"
#include "tls_client.h"
#include "tls_settings.h"
#include "transport.h"

namespace vaultcheck {

// The core's TLS entry points, as the module has them.
struct TlsModule {
    // The module keeps its own copy of the process's language; the program
    // hands it its own before each use, so refusals read as the program's.
    void (*setLanguage)(Language language);
    std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> (*create)(const TlsSettings& settings);
    const TlsSettings& (*settings)(const TlsClient& client);
    std::unique_ptr<Transport> (*makeTransport)(std::shared_ptr<const TlsClient> client);
};

} // namespace vaultcheck

// The module's one export.
#define VAULTCHECK_TLS_MODULE_ENTRY "vaultcheck_tls_module"
using VaultcheckTlsModuleEntry = const vaultcheck::TlsModule* (*)();

#endif
