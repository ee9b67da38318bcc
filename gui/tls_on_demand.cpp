// The core's TLS entry points in the dialog: each goes to the TLS module
// (tls_module.h), which is loaded, and OpenSSL with it, the first time TLS
// is used. Settings go to the module only when 测试 is pressed with TLS on,
// so a session without TLS never loads it.
#include <QLibrary>
#include <QStringList>

#include "dialog_texts.h"
#include "tls_module.h"
#include "tls_module_path.h"

namespace vaultcheck {

namespace {

struct Loaded {
    const TlsModule* module = nullptr;
    QString error; // why not, when not
};

// Loaded once, and never unloaded: transports made by it may outlive any
// one exchange's worker.
const Loaded& loadModule()
{
    static const Loaded loaded = [] {
        Loaded result;
        QStringList errors;
        for (const QString& path : TlsModulePaths()) {
            QLibrary library(path);
            if (const auto entry = reinterpret_cast<VaultcheckTlsModuleEntry>(library.resolve(VAULTCHECK_TLS_MODULE_ENTRY))) {
                result.module = entry();
                return result;
            }
            errors.append(library.errorString());
        }
        result.error = errors.join(QStringLiteral("; "));
        return result;
    }();
    return loaded;
}

} // namespace

std::variant<std::shared_ptr<const TlsClient>, fieldrules::Refusal> TlsClient::Create(const TlsSettings& settings)
{
    const Loaded& loaded = loadModule();
    if (loaded.module == nullptr) {
        return fieldrules::Refusal{QString::fromUtf8(texts::kTlsModuleMissing).arg(loaded.error).toStdString()};
    }
    return loaded.module->create(settings);
}

// A client is only ever made by the module, so the module is loaded here.
const TlsSettings& TlsClient::settings() const
{
    return loadModule().module->settings(*this);
}

std::unique_ptr<Transport> MakeTlsTransport(std::shared_ptr<const TlsClient> client)
{
    return loadModule().module->makeTransport(std::move(client));
}

} // namespace vaultcheck
