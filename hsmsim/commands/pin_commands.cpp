/*
 * Answers the PIN commands: translation between PIN keys or to and from the LMK form, checks by
 * PVV or offset, and the making of a PVV. Four shared helpers do most of the work, and the public
 * functions mainly choose the field and type of the PIN key, 002 for a terminal's and 001 for an
 * interchange key. The order is the same in each helper: open the keys, read the account number,
 * then take the PIN out of its block. The clear PIN is held in a SecretText and leaves only
 * re-encrypted or as a verdict.
 */
#include "pin_commands.h"

#include <cstdio>

#include "block_cipher.h"
#include "command_keys.h"
#include "command_pins.h"
#include "ibm3624.h"
#include "pvv.h"

namespace hsmsim::commands {

using paycrypto::BlockCipher;

namespace {

constexpr std::string_view kZpkType = "001";
// One type for both, so the type alone does not tell a TPK from a PVK; the request's field does.
constexpr std::string_view kTerminalKeyType = "002"; // TPK, PVK

// Pads a PIN length to the two digits of its field: 4 gives "04", 12 gives "12". The remainder
// keeps the text to two digits, which with the closing zero fit the buffer.
std::string TwoDigits(std::size_t n)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02zu", n % 100);
    return text;
}

// The PIN from the request's block under its PIN key, the first key of
// the request.
paycrypto::SecretText PinOfRequest(const BlockCipher& pinKey, const RequestFields& request,
                                   std::string_view formatField, const paycrypto::Pan& pan)
{
    // The maximum length is optional; without it an empty value is passed on.
    return PinFromBlock(pinKey, request["PIN block"], request[formatField], pan,
                        request.valueOr("maximum PIN length", {}));
}

HostReply TranslateToZpk(const CommandContext& context, const RequestFields& request, std::string_view sourceField,
                         std::string_view sourceType, std::string_view destinationField)
{
    // Both keys are opened before the PIN is touched, so a bad destination key is refused while no
    // clear PIN exists yet. The two handles must stay in scope while their ciphers are in use
    // below.
    const auto from = CipherFromLmk(context, request[sourceField], sourceType, KeyRole::Source);
    const auto to = CipherFromLmk(context, request[destinationField], kZpkType, KeyRole::Destination);
    const paycrypto::Pan pan = PanOfAccount(request["account number"]);
    const paycrypto::SecretText pin = PinOfRequest(from->cipher, request, "source format", pan);
    // The source and destination formats may differ, but one account number serves for both
    // blocks.
    const std::string& format = request["destination format"];
    return {HostError::None,
            {{"PIN length", TwoDigits(pin.view().size())},
             {"Destination PIN block", BlockOfPin(to->cipher, pin.view(), format, pan)},
             {"Destination PIN block format", format}}};
}

HostReply VerifyByPvv(const CommandContext& context, const RequestFields& request, std::string_view pinKeyField,
                      std::string_view pinKeyType)
{
    const auto pinKey = CipherFromLmk(context, request[pinKeyField], pinKeyType, KeyRole::Source);
    const auto pvk = CipherFromLmk(context, request["PVK pair"], kTerminalKeyType, KeyRole::Destination);
    // A PVV is made with a pair of keys, hence 16 bytes; the check comes before any PIN is
    // decrypted.
    RequireKeyBytes(pvk->key, {16});
    const paycrypto::Pan pan = PanOfAccount(request["account number"]);
    const paycrypto::SecretText pin = PinOfRequest(pinKey->cipher, request, "format", pan);
    // The PVV is computed afresh from the PIN and compared with the one sent. A mismatch is an
    // ordinary reply, not an exception.
    return Verified(paycrypto::Pvv(pvk->cipher, pan, request["PVKI"], pin.view()) == request["PVV"]);
}

HostReply VerifyByOffset(const CommandContext& context, const RequestFields& request, std::string_view pinKeyField,
                         std::string_view pinKeyType)
{
    const auto pinKey = CipherFromLmk(context, request[pinKeyField], pinKeyType, KeyRole::Source);
    const auto pvk = CipherFromLmk(context, request["PVK"], kTerminalKeyType, KeyRole::Destination);
    const paycrypto::Pan pan = PanOfAccount(request["account number"]);
    const paycrypto::SecretText pin = PinOfRequest(pinKey->cipher, request, "format", pan);
    const std::string& checkLength = request["check length"];
    // The check length comes as two digits: "04" gives 0 * 10 + 4 = 4, and "12" gives 12.
    const paycrypto::Ibm3624Inputs inputs{request["PIN validation data"], request["decimalisation table"],
                                          static_cast<std::size_t>((checkLength[0] - '0') * 10 + checkLength[1] - '0')};
    if (pin.view().size() < inputs.checkLength) {
        return Verified(false); // no PIN that short has that many checked digits
    }
    const std::string offset = paycrypto::PinOffset(pvk->cipher, pan, inputs, pin.view());
    const std::string& given = request["offset"];
    // Only the leading checked digits count: with a check length of 4, a given offset of 123499 is
    // compared as 1234. One shorter than the check length fails outright.
    return Verified(given.size() >= inputs.checkLength &&
                    std::string_view(given).substr(0, inputs.checkLength) ==
                        std::string_view(offset).substr(0, inputs.checkLength));
}

// The account number is needed here only to open the block; PinUnderLmk is handed the PIN alone.
HostReply ToLmk(const CommandContext& context, const RequestFields& request, std::string_view keyField,
                std::string_view keyType)
{
    const auto pinKey = CipherFromLmk(context, request[keyField], keyType, KeyRole::Source);
    const paycrypto::Pan pan = PanOfAccount(request["account number"]);
    const paycrypto::SecretText pin = PinOfRequest(pinKey->cipher, request, "format", pan);
    return {HostError::None, {{"PIN under LMK", PinUnderLmk(pin.view())}}};
}

} // namespace

HostReply TranslatePinTpkToZpk(const CommandContext& context, const RequestFields& request)
{
    return TranslateToZpk(context, request, "TPK", kTerminalKeyType, "ZPK");
}

HostReply TranslatePinZpkToZpk(const CommandContext& context, const RequestFields& request)
{
    // Both keys are ZPKs of type 001, so the field names are what separates source from
    // destination.
    return TranslateToZpk(context, request, "source ZPK", kZpkType, "destination ZPK");
}

HostReply VerifyTerminalPinByPvv(const CommandContext& context, const RequestFields& request)
{
    return VerifyByPvv(context, request, "TPK", kTerminalKeyType);
}

HostReply VerifyInterchangePinByPvv(const CommandContext& context, const RequestFields& request)
{
    return VerifyByPvv(context, request, "ZPK", kZpkType);
}

HostReply VerifyTerminalPinByOffset(const CommandContext& context, const RequestFields& request)
{
    return VerifyByOffset(context, request, "TPK", kTerminalKeyType);
}

HostReply VerifyInterchangePinByOffset(const CommandContext& context, const RequestFields& request)
{
    return VerifyByOffset(context, request, "ZPK", kZpkType);
}

HostReply GeneratePvv(const CommandContext& context, const RequestFields& request)
{
    // The PVK is the source here because it is the first key of the request; in VerifyByPvv it
    // comes second, after the PIN key.
    const auto pvk = CipherFromLmk(context, request["PVK pair"], kTerminalKeyType, KeyRole::Source);
    RequireKeyBytes(pvk->key, {16});
    const paycrypto::SecretText pin = PinOfLmkForm(request["PIN under LMK"]);
    const paycrypto::Pan pan = PanOfAccount(request["account number"]);
    return {HostError::None, {{"PVV", paycrypto::Pvv(pvk->cipher, pan, request["PVKI"], pin.view())}}};
}

HostReply TranslatePinTpkToLmk(const CommandContext& context, const RequestFields& request)
{
    return ToLmk(context, request, "TPK", kTerminalKeyType);
}

HostReply TranslatePinZpkToLmk(const CommandContext& context, const RequestFields& request)
{
    return ToLmk(context, request, "ZPK", kZpkType);
}

// The way back from ToLmk: the PIN is read from its LMK form and put in a block, which is where
// the account number and format come in. The ZPK is the only key in the request, so it has the
// source role although it encrypts the result.
HostReply TranslatePinLmkToZpk(const CommandContext& context, const RequestFields& request)
{
    const auto zpk = CipherFromLmk(context, request["ZPK"], kZpkType, KeyRole::Source);
    const paycrypto::SecretText pin = PinOfLmkForm(request["PIN under LMK"]);
    const paycrypto::Pan pan = PanOfAccount(request["account number"]);
    return {HostError::None, {{"PIN block", BlockOfPin(zpk->cipher, pin.view(), request["format"], pan)}}};
}

} // namespace hsmsim::commands
