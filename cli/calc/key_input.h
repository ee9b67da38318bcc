// A key option's value: the key itself, @FILE (the first line of a file)
// or - (the first line of standard input), so that a key need not be on
// the command line, where other users see it. Read once; at most one
// option may read standard input.
#ifndef VAULTCHECK_CLI_CALC_KEY_INPUT_H
#define VAULTCHECK_CLI_CALC_KEY_INPUT_H

#include <string>
#include <string_view>

#include "secret.h"

namespace vaultcheck::cli::calc {

paycrypto::SecretText ReadKeyInput(std::string_view value, std::string_view field);

} // namespace vaultcheck::cli::calc

#endif
