#include "version_text.h"

#include "build_facts.h"
#include "vaultcheck_version.h"

namespace vaultcheck {

std::string VersionText(std::string_view program)
{
    std::string text(program);
    text += " " VAULTCHECK_VERSION "\n"
            "built with " VAULTCHECK_BUILT_WITH "\n"
            "TLS: " VAULTCHECK_BUILT_TLS "\n"
            "dialog: " VAULTCHECK_BUILT_QT "\n"
            "YAML suites: " VAULTCHECK_BUILT_YAML;
    return text;
}

} // namespace vaultcheck
