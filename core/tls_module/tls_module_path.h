// Where the TLS module (tls_module.h) is looked for, in order. Each
// program says it with one of the two sources beside this header: an
// installed program never loads a module from a build tree.
#ifndef VAULTCHECK_TLS_MODULE_PATH_H
#define VAULTCHECK_TLS_MODULE_PATH_H

#include <string>
#include <vector>

namespace vaultcheck {

std::vector<std::string> TlsModulePaths();

} // namespace vaultcheck

#endif
