// A clear key from a key option (its value, @FILE or -), checked: its hex,
// its length for the algorithm, and for DES keys that go into an HSM's
// keys, odd parity.
#ifndef VAULTCHECK_CLI_CALC_KEYS_H
#define VAULTCHECK_CLI_CALC_KEYS_H

#include <string_view>

#include "clear_key.h"

namespace vaultcheck::cli::calc {

enum class Parity { Odd, Any };

paycrypto::ClearKey KeyOption(std::string_view value, std::string_view field, paycrypto::KeyAlgorithm algorithm,
                              Parity parity);

} // namespace vaultcheck::cli::calc

#endif
