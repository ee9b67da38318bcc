// What --version prints: the program's name and version, then the build's
// facts (compiler, target, OpenSSL, Qt, yaml-cpp), one a line, so a report
// of a fault can say which build it came from.
#ifndef VAULTCHECK_VERSION_TEXT_H
#define VAULTCHECK_VERSION_TEXT_H

#include <string>
#include <string_view>

namespace vaultcheck {

std::string VersionText(std::string_view program);

} // namespace vaultcheck

#endif
