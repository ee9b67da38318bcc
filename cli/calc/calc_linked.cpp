// calc in a program that carries the calculators itself (a build where
// OpenSSL is to be had but modules are not loaded: Windows).
#include "calc_main.h"

namespace vaultcheck::cli {

int RunCalcCommand(int argc, const char* const* argv)
{
    return calc::CalcMain(argc, argv);
}

} // namespace vaultcheck::cli
