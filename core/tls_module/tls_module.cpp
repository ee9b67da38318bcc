// The TLS module: the core's TLS, with OpenSSL, behind one export.
#include "tls_module.h"

namespace {

const vaultcheck::TlsSettings& settingsOf(const vaultcheck::TlsClient& client)
{
    return client.settings();
}

constexpr vaultcheck::TlsModule kModule{&vaultcheck::SetProcessLanguage, &vaultcheck::TlsClient::Create, &settingsOf, &vaultcheck::MakeTlsTransport};

} // namespace

#if defined(_WIN32)
#define VAULTCHECK_TLS_MODULE_EXPORT __declspec(dllexport)
#else
#define VAULTCHECK_TLS_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VAULTCHECK_TLS_MODULE_EXPORT const vaultcheck::TlsModule* vaultcheck_tls_module()
{
    return &kModule;
}
