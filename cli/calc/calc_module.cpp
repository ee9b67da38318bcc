// The calculators as a module of their own, with OpenSSL behind them:
// vaultcheck-cli loads it for calc alone (calc_on_demand.cpp), so no other
// use of the program loads OpenSSL.
#include "calc_module.h"
#include "calc_main.h"
#include "language.h"

extern "C" __attribute__((visibility("default"))) int vaultcheck_calc_main(int argc, const char* const* argv, int language)
{
    vaultcheck::SetProcessLanguage(static_cast<vaultcheck::Language>(language));
    try {
        return vaultcheck::cli::calc::CalcMain(argc, argv);
    } catch (...) {
        return 1; // nothing thrown crosses into the program
    }
}
