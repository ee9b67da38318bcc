// PINs as commands take and give them: a PIN block decrypted under its
// key and read by its format code, or a PIN put into one; the account
// number field as a card number; and the PIN under the LMK.
#ifndef HSMSIM_COMMANDS_COMMAND_PINS_H
#define HSMSIM_COMMANDS_COMMAND_PINS_H

#include <string>
#include <string_view>

#include "block_cipher.h"
#include "pan.h"
#include "secret.h"

namespace hsmsim::commands {

// The 12-digit account number field as a card number whose account
// number field it is (a check digit put after it, which nothing reads).
paycrypto::Pan PanOfAccount(std::string_view accountNumber);

// The PIN in a block (16 hex) of formatCode under key: 23 for a format
// code the stand-in has not, 20 for a block that holds no valid PIN, 24
// for a PIN length outside 4 to 12 or above maximumLength (when given).
paycrypto::SecretText PinFromBlock(const paycrypto::BlockCipher& key, std::string_view block,
                                   std::string_view formatCode, const paycrypto::Pan& pan,
                                   std::string_view maximumLength = {});
// The block (16 hex) of pin in formatCode under key, random fills from
// RAND_bytes.
std::string BlockOfPin(const paycrypto::BlockCipher& key, std::string_view pin, std::string_view formatCode,
                       const paycrypto::Pan& pan);

// The PIN under the LMK. No public source fixes how a real HSM encrypts
// it, so the stand-in uses a plain test-only form, here and nowhere else:
// 0 followed by the PIN's digits (PIN 1234 is 01234). A real encoding
// replaces these two functions.
std::string PinUnderLmk(std::string_view pin);
// The PIN of that form: 15 when it does not start with 0, 24 when its
// digits are fewer than 4 or more than 12.
paycrypto::SecretText PinOfLmkForm(std::string_view form);

} // namespace hsmsim::commands

#endif
