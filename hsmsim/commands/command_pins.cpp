/*
 * Takes PINs out of encrypted blocks and puts them in, and converts them to and from the LMK form.
 * PinFromBlock resolves the format code, decrypts a single 8-byte block and decodes it; if
 * decoding fails, it inspects the clear block again to tell a bad length from a bad block.
 * BlockOfPin goes the opposite way. PinUnderLmk and PinOfLmkForm are a pair, so a change to one
 * form needs the other changed too.
 */
#include "command_pins.h"

#include "hex.h"
#include "host_errors.h"
#include "pinblock.h"
#include "problems.h"

namespace hsmsim::commands {

namespace {

paycrypto::PinBlockFormat FormatNamed(std::string_view code)
{
    try {
        const paycrypto::PinBlockFormat format = paycrypto::PinBlockFormatNamed(code, "PIN block format");
        if (paycrypto::RowOf(format).cipher != paycrypto::KeyAlgorithm::Des) {
            throw Refusal(HostError::PinBlockFormat); // an AES block has no place in these commands
        }
        return format;
    } catch (const paycrypto::Error&) {
        throw Refusal(HostError::PinBlockFormat);
    }
}

// How many PIN digits a clear block says it holds (the length nibble of
// formats 01, 05 and 47; the digits before the F fill of 03).
std::size_t StatedLength(paycrypto::PinBlockFormat format, const paycrypto::SecretBytes& clear)
{
    if (format != paycrypto::PinBlockFormat::PaddedF) {
        return clear[0] & 0x0F;
    }
    std::size_t digits = 0;
    // Even positions are high nibbles, odd ones low: bytes 12 34 5F stop at position 5, giving 5
    // digits. The bound of 16 is tested first and keeps the index inside the 8 bytes.
    while (digits < 16 && ((digits % 2 == 0 ? clear[digits / 2] >> 4 : clear[digits / 2] & 0x0F) <= 9)) {
        ++digits;
    }
    return digits;
}

bool LengthIsPossible(std::size_t length)
{
    return length >= 4 && length <= 12;
}

// A field of decimal digits (the table checked them) as a number.
std::size_t DigitsValue(std::string_view digits)
{
    // "12" goes 0, 1, 12, and leading zeros add nothing; an empty field would give 0, so the
    // caller tests for that first.
    std::size_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

} // namespace

paycrypto::Pan PanOfAccount(std::string_view accountNumber)
{
    return paycrypto::Pan(std::string(accountNumber) + "0", "account number");
}

paycrypto::SecretText PinFromBlock(const paycrypto::BlockCipher& key, std::string_view block,
                                   std::string_view formatCode, const paycrypto::Pan& pan,
                                   std::string_view maximumLength)
{
    // Resolved before the block is looked at, so an unknown format code answers 23 even when the
    // block is malformed too.
    const paycrypto::PinBlockFormat format = FormatNamed(formatCode);
    const paycrypto::Bytes encrypted = paycrypto::FromHex(block, "PIN block");
    if (encrypted.size() != 8) {
        throw Refusal(HostError::InvalidInput);
    }
    // A copy that is decrypted in place, so the clear block exists only in this SecretBytes.
    paycrypto::SecretBytes clear(encrypted.data(), encrypted.size());
    key.decryptEcb(clear.data(), clear.data(), clear.size());
    paycrypto::SecretText pin;
    try {
        pin = paycrypto::DecodeClearPinBlock(format, clear, pan);
    } catch (const paycrypto::Error&) {
        // The PIN field's control digit held and its length is the fault: 24.
        const bool controlHolds = format == paycrypto::PinBlockFormat::PaddedF ||
            (clear[0] >> 4) ==
                (format == paycrypto::PinBlockFormat::Iso0       ? 0
                     : format == paycrypto::PinBlockFormat::Iso1 ? 1
                                                                 : 3);
        // For Iso0, a first byte of 03 has the right control digit and length 3, so it answers 24;
        // 53 has the wrong control digit and answers 20. With 04 the length is possible, so the
        // fault lies elsewhere and the answer is 20.
        if (controlHolds && !LengthIsPossible(StatedLength(format, clear))) {
            throw Refusal(HostError::PinLength);
        }
        throw Refusal(HostError::PinBlockInvalid);
    }
    // An empty maximum sets no further limit; a maximum of "04" refuses a PIN of 5 digits.
    if (!maximumLength.empty() && pin.view().size() > DigitsValue(maximumLength)) {
        throw Refusal(HostError::PinLength);
    }
    return pin;
}

std::string BlockOfPin(const paycrypto::BlockCipher& key, std::string_view pin, std::string_view formatCode,
                       const paycrypto::Pan& pan)
{
    const paycrypto::PinBlockFormat format = FormatNamed(formatCode);
    paycrypto::SecretBytes clear = paycrypto::EncodeClearPinBlock(format, pin, pan);
    // Has to come before ToHex: the buffer holds the clear PIN block until this call overwrites
    // it.
    key.encryptEcb(clear.data(), clear.data(), clear.size());
    return paycrypto::ToHex(clear);
}

std::string PinUnderLmk(std::string_view pin)
{
    return "0" + std::string(pin);
}

paycrypto::SecretText PinOfLmkForm(std::string_view form)
{
    if (form.empty() || form[0] != '0' || !paycrypto::AllDigits(form)) {
        throw Refusal(HostError::InvalidInput);
    }
    // The check above ruled out an empty form, so the subtraction cannot wrap. The leading 0 is
    // not counted: 0123 holds three digits and is refused.
    if (!LengthIsPossible(form.size() - 1)) {
        throw Refusal(HostError::PinLength);
    }
    return paycrypto::SecretText(std::string(form.substr(1)));
}

} // namespace hsmsim::commands
