// calc's calculators, one per subcommand: each checks its inputs through
// the payment cryptography library and gives its result as text and JSON.
// A refusal is a paycrypto::Error that names the option.
#ifndef VAULTCHECK_CLI_CALC_CALCULATORS_H
#define VAULTCHECK_CLI_CALC_CALCULATORS_H

#include "calc_args.h"

namespace vaultcheck::cli::calc {

CalcOutput RunKcv(const CalcArgs& args);
CalcOutput RunPinBlock(const CalcArgs& args, bool encode);
CalcOutput RunPvv(const CalcArgs& args);
CalcOutput RunCvv(const CalcArgs& args);
CalcOutput RunOffset(const CalcArgs& args, bool naturalPin);
CalcOutput RunMac(const CalcArgs& args);
CalcOutput RunLmk(const CalcArgs& args, bool encrypt);
CalcOutput RunZmk(const CalcArgs& args, bool encrypt);
CalcOutput RunTr31(const CalcArgs& args, bool wrap);

} // namespace vaultcheck::cli::calc

#endif
