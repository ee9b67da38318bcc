// The card calculators: key check values, PIN blocks, PVV, CVV, IBM 3624.
#include "calculators.h"

#include "block_cipher.h"
#include "calc_keys.h"
#include "cvv.h"
#include "hex.h"
#include "ibm3624.h"
#include "parity_kcv.h"
#include "pinblock.h"
#include "problems.h"
#include "pvv.h"

namespace vaultcheck::cli::calc {

using namespace paycrypto;

namespace {

// An unencrypted PIN block as plain Bytes, so that RunPinBlock can treat it like an encrypted one
// and print either through the same ToHex.
Bytes ClearBlock(PinBlockFormat format, const std::string& pin, const Pan& pan)
{
    const SecretBytes clear = EncodeClearPinBlock(format, pin, pan);
    return Bytes(clear.data(), clear.data() + clear.size());
}

} // namespace

// Parity::Any lets a key be checked whatever its parity bits, unlike the keys the other card
// calculators take.
CalcOutput RunKcv(const CalcArgs& args)
{
    const KeyAlgorithm algorithm = args.aes ? KeyAlgorithm::Aes : KeyAlgorithm::Des;
    const ClearKey key = KeyOption(args.value, "KEY", algorithm, Parity::Any);
    // An explicit --length wins even when it is 0, which the next test then refuses; just an
    // absent one takes the default.
    const std::size_t length = args.length.value_or(args.aes ? 6 : 16);
    if (length != 6 && length != 16) {
        throw Error("--length", Problem::OutOfRange, "6 or 16");
    }
    const AesKcvMethod method = args.method == "ecb" ? AesKcvMethod::Ecb : AesKcvMethod::Cmac;
    CalcOutput out;
    out.lines.push_back(KeyCheckValue(key, length, method));
    // The size tells DES from TDES: 8 bytes is a single key, and a longer one is reported as TDES.
    // The method matters for AES alone, so it is looked at second.
    out.json["algorithm"] = !args.aes  ? (key.size() == 8 ? "DES" : "TDES") + std::string(" of eight zero bytes")
        : method == AesKcvMethod::Cmac ? "AES-CMAC of sixteen zero bytes (ANSI X9.24-1:2017)"
                                       : "AES-ECB of sixteen zero bytes";
    out.json["key_length_bits"] = key.size() * 8;
    out.json["length"] = length;
    out.json["kcv"] = out.lines.back();
    return out;
}

// Both directions share the checks of format, PAN and key, then part at encode. The PIN is put in
// the JSON on decode, where it is the result, and left out on encode, where it is a secret input.
CalcOutput RunPinBlock(const CalcArgs& args, bool encode)
{
    const PinBlockFormat format = PinBlockFormatNamed(args.format, "--format");
    const Pan pan(args.pan, "--pan");
    CalcOutput out;
    out.json["format"] = args.format;
    out.json["algorithm"] = RowOf(format).name;
    out.json["pan"] = args.pan;
    const bool keyed = !args.key.empty();
    // This comes before any block is built or read, so format 48 can't fall through to the clear
    // branches below.
    if (!keyed && format == PinBlockFormat::Iso4) {
        throw Error("--key", Problem::NeedsKey, "an AES key for format 48, which exists only encrypted");
    }
    // Stays empty without --key. It is dereferenced just where keyed is true, and a new use must
    // keep to that.
    std::optional<BlockCipher> cipher;
    if (keyed) {
        const ClearKey key = KeyOption(args.key, "--key", RowOf(format).cipher, Parity::Odd);
        out.json["key_check_value"] = KeyCheckValue(key, 6);
        cipher.emplace(key);
    }
    if (encode) {
        const Bytes block =
            keyed ? EncryptPin(format, args.pin, pan, *cipher).block() : ClearBlock(format, args.pin, pan);
        out.lines.push_back(ToHex(block));
        out.json["pin_block"] = out.lines.back();
        return out;
    }
    const Bytes block = FromHex(args.value, "BLOCK");
    out.json["pin_block"] = ToHex(block);
    // Built even when there is no key, so the clear path gets the same length check before the
    // block is decoded.
    const PinBlock encrypted(format, block); // checks the block's length for the format
    const SecretText pin = keyed ? DecryptPin(encrypted, pan, *cipher)
                                 : DecodeClearPinBlock(format, SecretBytes(block.data(), block.size()), pan);
    out.lines.emplace_back(pin.view());
    out.json["pin"] = out.lines.back();
    return out;
}

CalcOutput RunPvv(const CalcArgs& args)
{
    const ClearKey pvk = KeyOption(args.pvk, "--pvk", KeyAlgorithm::Des, Parity::Odd);
    // The PVV needs a pair of 8-byte keys, so a single or triple length key is refused here, by
    // its option's name, before the cipher is made.
    if (pvk.size() != 16) {
        throw Error("--pvk", Problem::WrongLength, "32 hex digits (a PVK pair)");
    }
    const Pan pan(args.pan, "--pan");
    CalcOutput out;
    out.lines.push_back(Pvv(BlockCipher(pvk), pan, args.pvki, args.pin));
    out.json["algorithm"] = "PVV (TDES of the transformed security parameter, decimalised)";
    out.json["pan"] = args.pan;
    out.json["pvki"] = args.pvki;
    // The check value stands in for the PVK, and the PIN is not echoed at all, as the JSON shows
    // no secret input.
    out.json["pvk_check_value"] = KeyCheckValue(pvk, 6);
    out.json["pvv"] = out.lines.back();
    return out;
}

CalcOutput RunCvv(const CalcArgs& args)
{
    const ClearKey cvk = KeyOption(args.cvk, "--cvk", KeyAlgorithm::Des, Parity::Odd);
    const Pan pan(args.pan, "--pan");
    CalcOutput out;
    out.lines.push_back(Cvv(CvvKey(cvk), pan, args.expiry, args.serviceCode));
    // Just the label depends on the code: 000 and 999 name the card's variants, and 101, say, is a
    // plain CVV.
    out.json["algorithm"] = args.serviceCode == "000" ? "CVV2/CVC2 (service code 000)"
        : args.serviceCode == "999"                   ? "iCVV (service code 999)"
                                                      : "CVV";
    out.json["pan"] = args.pan;
    out.json["expiry"] = args.expiry;
    out.json["service_code"] = args.serviceCode;
    out.json["cvk_check_value"] = KeyCheckValue(cvk, 6);
    out.json["cvv"] = out.lines.back();
    return out;
}

CalcOutput RunOffset(const CalcArgs& args, bool naturalPin)
{
    const ClearKey pvk = KeyOption(args.pvk, "--pvk", KeyAlgorithm::Des, Parity::Odd);
    const Pan pan(args.pan, "--pan");
    // The || is taken before the ?:, so natural-pin or an empty PIN gives 4, and otherwise the
    // PIN's length counts: 12345 gives 5. Without the empty case a missing PIN would become a
    // check length of 0.
    const std::size_t checkLength = args.checkLength.value_or(naturalPin || args.pin.empty() ? 4 : args.pin.size());
    const Ibm3624Inputs inputs{args.validationData, args.decimalisation, checkLength};
    const BlockCipher cipher(pvk);
    CalcOutput out;
    out.json["algorithm"] = "IBM 3624";
    out.json["pan"] = args.pan;
    out.json["validation_data"] = args.validationData;
    out.json["decimalisation"] = args.decimalisation;
    out.json["check_length"] = checkLength;
    out.json["pvk_check_value"] = KeyCheckValue(pvk, 6);
    // Three results come from the same inputs: an offset from a PIN, a PIN from an offset, or the
    // natural PIN alone. An --offset is looked at just for natural-pin.
    if (!naturalPin) {
        out.lines.push_back(PinOffset(cipher, pan, inputs, args.pin));
        out.json["offset"] = out.lines.back();
    } else if (!args.offset.empty()) {
        out.lines.emplace_back(PinFromOffset(cipher, pan, inputs, args.offset).view());
        out.json["offset"] = args.offset;
        out.json["pin"] = out.lines.back();
    } else {
        out.lines.emplace_back(NaturalPin(cipher, pan, inputs).view());
        out.json["natural_pin"] = out.lines.back();
    }
    return out;
}

} // namespace vaultcheck::cli::calc
