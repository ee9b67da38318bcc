/*
 * Derives a natural PIN by encrypting a 16-digit validation block under a DES key and mapping the
 * leading hex digits of the result through a decimalisation table. PinOffset subtracts that
 * natural PIN from a chosen PIN, digit by digit modulo 10, and PinFromOffset adds it back. Both go
 * through NaturalPin, which checks the shared inputs, so the two directions work from the same
 * digits.
 */
#include "ibm3624.h"

#include <openssl/crypto.h>

#include "hex.h"
#include "problems.h"

namespace paycrypto {

namespace {

std::string ValidationBlock(const Pan& pan, std::string_view data)
{
    std::string block;
    for (const char c : data) {
        if (c == 'N' || c == 'n') {
            // The account number has 12 digits, so dropping 7 leaves the last 5.
            block += pan.accountNumber().substr(7);
        } else if (HexValue(c) >= 0) {
            block.push_back(c);
        } else {
            throw Error("validation data", Problem::NotHex);
        }
    }
    // The length is judged after N is expanded: 11 digits and an N make 16 and fit, while 12 and
    // an N make 17 and are refused.
    if (data.empty() || block.size() > 16) {
        throw Error("validation data", Problem::WrongLength, "1 to 16 hex digits, an N counting 5");
    }
    block.resize(16, 'F');
    return block;
}

void CheckInputs(const Ibm3624Inputs& inputs)
{
    CheckDigits(inputs.decimalisation, 16, 16, "decimalisation table");
    if (inputs.checkLength < 4 || inputs.checkLength > 12) {
        throw Error("check length", Problem::OutOfRange, "4 to 12");
    }
}

} // namespace

SecretText NaturalPin(const BlockCipher& pvk, const Pan& pan, const Ibm3624Inputs& inputs)
{
    CheckInputs(inputs);
    if (pvk.algorithm() != KeyAlgorithm::Des) {
        throw Error("pvk", Problem::WrongLength, HexLengthsOf(KeyAlgorithm::Des));
    }
    Bytes block = FromHex(ValidationBlock(pan, inputs.validationData), "validation data");
    pvk.encryptEcb(block.data(), block.data(), 8);
    std::string natural;
    for (std::size_t i = 0; i < inputs.checkLength; ++i) {
        // High half first: a byte 0x3A selects table entry 3, then entry 10. With checkLength at
        // most 12, no more than 6 of the 8 bytes are read.
        const int nibble = i % 2 == 0 ? block[i / 2] >> 4 : block[i / 2] & 0x0F;
        natural.push_back(inputs.decimalisation[static_cast<std::size_t>(nibble)]);
    }
    OPENSSL_cleanse(block.data(), block.size());
    return SecretText(std::move(natural));
}

std::string PinOffset(const BlockCipher& pvk, const Pan& pan, const Ibm3624Inputs& inputs, std::string_view pin)
{
    CheckPin(pin, "pin");
    // The loop below reads checkLength digits of the PIN. Digits of a longer PIN beyond that do
    // not affect the offset.
    if (pin.size() < inputs.checkLength) {
        throw Error("check length", Problem::OutOfRange, "at most the PIN's length");
    }
    const SecretText natural = NaturalPin(pvk, pan, inputs);
    std::string offset;
    for (std::size_t i = 0; i < inputs.checkLength; ++i) {
        // Adding 10 keeps the remainder from going negative: PIN digit 2 and natural digit 7 give
        // (2 - 7 + 10) % 10 = 5.
        offset.push_back(static_cast<char>('0' + (pin[i] - natural.view()[i] + 10) % 10));
    }
    offset.resize(12, 'F');
    return offset;
}

SecretText PinFromOffset(const BlockCipher& pvk, const Pan& pan, const Ibm3624Inputs& inputs, std::string_view offset)
{
    // Cuts the field at its first F, which undoes the padding of PinOffset. Without an F the
    // search gives npos and the whole text is kept.
    const std::string_view digits = offset.substr(0, offset.find_first_of("Ff"));
    CheckDigits(digits, inputs.checkLength, 12, "offset");
    const SecretText natural = NaturalPin(pvk, pan, inputs);
    std::string pin;
    for (std::size_t i = 0; i < inputs.checkLength; ++i) {
        // Reverses the subtraction: natural digit 7 and offset digit 5 give 12 % 10 = 2.
        pin.push_back(static_cast<char>('0' + (natural.view()[i] - '0' + digits[i] - '0') % 10));
    }
    return SecretText(std::move(pin));
}

} // namespace paycrypto
