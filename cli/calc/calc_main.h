// vaultcheck-cli calc: argv[1] is "calc". Returns the exit status.
#ifndef VAULTCHECK_CLI_CALC_MAIN_H
#define VAULTCHECK_CLI_CALC_MAIN_H

namespace vaultcheck::cli::calc {

// The calculators themselves (calc_app.cpp), where OpenSSL is.
int CalcMain(int argc, const char* const* argv);

} // namespace vaultcheck::cli::calc

namespace vaultcheck::cli {

// What the program calls: the calculators, loaded with OpenSSL on first use
// (calc_on_demand.cpp), linked in (calc_linked.cpp), or a refusal where the
// build has no OpenSSL (calc_none.cpp).
int RunCalcCommand(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
