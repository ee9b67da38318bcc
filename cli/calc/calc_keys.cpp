/*
 * Turns a key option into a checked ClearKey: the text is read first, then parsed as hex for the
 * algorithm, and odd parity is enforced where asked.
 */
#include "calc_keys.h"

#include "key_input.h"
#include "parity_kcv.h"

namespace vaultcheck::cli::calc {

paycrypto::ClearKey KeyOption(std::string_view value, std::string_view field, paycrypto::KeyAlgorithm algorithm,
                              Parity parity)
{
    const paycrypto::SecretText text = ReadKeyInput(value, field);
    paycrypto::ClearKey key = paycrypto::ClearKey::FromHex(algorithm, text.view(), field);
    if (parity == Parity::Odd) {
        paycrypto::RequireOddParity(key, field);
    }
    return key;
}

} // namespace vaultcheck::cli::calc
