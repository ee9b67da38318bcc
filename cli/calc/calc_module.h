// The calculator module's one export (calc_module.cpp).
#ifndef VAULTCHECK_CLI_CALC_MODULE_H
#define VAULTCHECK_CLI_CALC_MODULE_H

#define VAULTCHECK_CALC_MODULE_ENTRY "vaultcheck_calc_main"
extern "C" {
// language: the caller's Language, as its value, which the module speaks.
using VaultcheckCalcEntry = int (*)(int argc, const char* const* argv, int language);
}

#endif
