// Where the dialog's TLS module (tls_module.h) is looked for, in order.
// Each program says it with one of the two sources beside this header:
// the installed dialog never loads a module from a build tree.
#ifndef VAULTCHECK_TLS_MODULE_PATH_H
#define VAULTCHECK_TLS_MODULE_PATH_H

#include <QStringList>

namespace vaultcheck {

QStringList TlsModulePaths();

} // namespace vaultcheck

#endif
