// The dialog program: its module in the library folder beside its bin/
// folder, as installed, or beside the program, as built.
#include <QCoreApplication>

#include "tls_module_path.h"

namespace vaultcheck {

QStringList TlsModulePaths()
{
    const QString here = QCoreApplication::applicationDirPath();
    return {here + QStringLiteral("/../" VAULTCHECK_TLS_MODULE_INSTALLED), here + QStringLiteral("/vaultcheck-tls.so")};
}

} // namespace vaultcheck
