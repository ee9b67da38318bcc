// calc in a program whose calculators are a module: loaded, and OpenSSL
// with it, only when calc is asked for. The module is looked for where an
// installed program has it (lib/vaultcheck beside bin/), then beside the
// program, where the build puts a copy.
#include <iostream>
#include <string>

#include "calc_help_texts.h"
#include "calc_main.h"
#include "calc_module.h"
#include "field_rules.h"
#include "program_module.h"

namespace vaultcheck::cli {

int RunCalcCommand(int argc, const char* const* argv)
{
    const ModuleEntry found = LoadModuleEntry(
        ModulePathsBesideProgram(VAULTCHECK_CALC_MODULE_INSTALLED, "vaultcheck-calc.so"), VAULTCHECK_CALC_MODULE_ENTRY);
    if (found.symbol != nullptr) {
        const auto entry = reinterpret_cast<VaultcheckCalcEntry>(found.symbol);
        return entry(argc, argv, static_cast<int>(ProcessLanguage()));
    }
    const std::string why = found.error.empty() ? std::string(Say(calc::kNoProgramFolder)) : found.error;
    std::cerr << vaultcheck::SayFilled(calc::kModuleMissing, {why}) << '\n';
    return 1;
}

} // namespace vaultcheck::cli
