// calc in a build without OpenSSL (the MinGW build): it says so, exit 1,
// as TLS does there.
#include <iostream>

#include "calc_help_texts.h"
#include "calc_main.h"

namespace vaultcheck::cli {

int RunCalcCommand(int /*argc*/, const char* const* /*argv*/)
{
    std::cerr << Say(calc::kNoOpenSsl) << '\n';
    return 1;
}

} // namespace vaultcheck::cli
