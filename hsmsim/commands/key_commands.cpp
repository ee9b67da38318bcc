/*
 * Answers the key commands by one path: take the protecting key and the given key out of their
 * encrypted forms, work on the clear key, then encrypt it again under the LMK, a ZMK or a TMK. A
 * check value of the clear key goes with nearly every reply, so the host can compare keys without
 * seeing them. The functions keep no state of their own; the LMK and parity rule come in with the
 * context. A refusal is thrown from wherever it arises, and since the reply is laid out only after
 * the function returns, no half-made reply gets out.
 */
#include "key_commands.h"

#include <string>
#include <vector>

#include "command_keys.h"
#include "parity_kcv.h"

namespace hsmsim::commands {

using paycrypto::ClearKey;
using paycrypto::KeyAlgorithm;

namespace {

// The key types of the keys these commands name by their place.
constexpr std::string_view kZmkType = "000";
constexpr std::string_view kZpkType = "001";
constexpr std::string_view kTerminalKeyType = "002"; // TMK, TPK, PVK
// A check value of 16 hex unless the request asks for 6.
constexpr std::string_view kWholeCheckValue = "0";
constexpr std::size_t kShortCheckValue = 6;

// The bytes a key length flag (0, 1, 2) calls for.
std::size_t BytesOfLengthFlag(std::string_view flag)
{
    // Flags 0 and 1 give 8 and 16 bytes; whatever else comes in counts as 24.
    return flag == "0" ? 8 : flag == "1" ? 16 : 24;
}

// Components XORed together, each of the same length; the sum given odd
// parity, as a key formed from components always is.
ClearKey Combined(const std::vector<ClearKey>& components)
{
    // The sum starts as a copy of the first component, so the list must not be empty and the loop
    // begins at the second.
    paycrypto::SecretBytes sum = components.front().bytes();
    for (std::size_t i = 1; i < components.size(); ++i) {
        // Checked before the bytes are combined, since the inner loop indexes the component by the
        // length of the sum.
        if (components[i].size() != sum.size()) {
            throw Refusal(HostError::KeyLengths);
        }
        for (std::size_t b = 0; b < sum.size(); ++b) {
            sum[b] ^= components[i].bytes()[b];
        }
    }
    // Two bytes of odd parity XOR to one of even parity (01 and 02 give 03), so the sum of an even
    // number of sound components needs its parity set anew.
    paycrypto::FixOddParity(sum);
    return ClearKey(KeyAlgorithm::Des, std::move(sum), "key");
}

// The scheme a returned key goes in: the one the request names, else the
// tag of the key it gave.
paycrypto::KeyScheme ReturnedScheme(const RequestFields& request, std::string_view schemeField,
                                    std::string_view givenForm)
{
    // A request that names no scheme gets its key back in the scheme it came in.
    return request.has(schemeField) ? SchemeNamed(request[schemeField]) : SchemeOfForm(givenForm);
}

// A key under a ZMK taken under the LMK as keyType (FA, FC).
HostReply FromZmkToLmk(const CommandContext& context, const RequestFields& request, std::string_view keyType,
                       std::string_view keyField, std::string_view replyField)
{
    // The ZMK is opened first because the given key can be read only with it. The roles keep the
    // two apart for the parity codes, 10 for the first key and 11 for the second.
    const ClearKey zmk = KeyFromLmk(context, request["ZMK"], kZmkType, KeyRole::Source);
    const std::string& given = request[keyField];
    const ClearKey key = KeyFromZmk(context, zmk, given, KeyRole::Destination);
    const std::string underLmk = KeyUnderLmk(context, keyType, ReturnedScheme(request, "key scheme LMK", given), key);
    return {HostError::None,
            {{std::string(replyField), underLmk},
             {"Key check value", CheckValue(key, request.valueOr("KCV type", kWholeCheckValue))}}};
}

} // namespace

HostReply KeyCheckValueByType(const CommandContext& context, const RequestFields& request)
{
    const std::string& code = request["key type code"];
    // The code FF says that the key type stands in a field of its own; any other code is itself
    // the type.
    const std::string& keyType = code == "FF" ? request["key type"] : code;
    const ClearKey key = KeyFromLmk(context, request["key"], keyType, KeyRole::Source);
    // The length can be compared with the flag only once the key is decrypted: flag 1, for
    // instance, calls for 16 bytes.
    RequireKeyBytes(key, {BytesOfLengthFlag(request["key length flag"])});
    return {HostError::None, {{"Key check value", CheckValue(key, request.valueOr("KCV type", kWholeCheckValue))}}};
}

// Unlike KeyCheckValueByType, this reads no length flag and takes the type straight from its code
// field.
HostReply KeyCheckValueOlder(const CommandContext& context, const RequestFields& request)
{
    const ClearKey key = KeyFromLmk(context, request["key"], request["key type code"], KeyRole::Source);
    return {HostError::None, {{"Key check value", CheckValue(key, request.valueOr("KCV type", kWholeCheckValue))}}};
}

HostReply GenerateKey(const CommandContext& context, const RequestFields& request)
{
    const std::string& keyType = request["key type"];
    const paycrypto::KeyScheme scheme = SchemeNamed(request["key scheme LMK"]);
    // The scheme under the LMK settles how long the new key is, so it has to be resolved before
    // the key is drawn.
    const ClearKey key = ClearKey::Random(KeyAlgorithm::Des, paycrypto::RowOf(scheme).keyBytes);
    HostReply reply{HostError::None, {{"Key under LMK", KeyUnderLmk(context, keyType, scheme, key)}}};
    // Only mode 1 also returns the key under a ZMK. Both forms hold the same clear key, though
    // each may use its own scheme. If the ZMK is refused here, the reply begun above is dropped
    // with the exception.
    if (request["mode"] == "1") {
        const ClearKey zmk = KeyFromLmk(context, request["ZMK"], kZmkType, KeyRole::Source);
        reply.fields.emplace_back("Key under ZMK", KeyUnderZmk(zmk, SchemeNamed(request["key scheme ZMK"]), key));
    }
    // Added after the optional ZMK form, so the check value comes last in either mode.
    reply.fields.emplace_back("Key check value", CheckValue(key, kShortCheckValue));
    return reply;
}

HostReply FormKeyFromComponents(const CommandContext& context, const RequestFields& request)
{
    const std::string& keyType = request["key type"];
    // A single digit is read: "3" gives 3, and the loop then takes the fields "component 1" to
    // "component 3".
    const std::size_t count = static_cast<std::size_t>(request["number of components"][0] - '0');
    std::vector<ClearKey> components;
    for (std::size_t i = 1; i <= count; ++i) {
        // Components are stored under the LMK as the same key type as the key they form, so one
        // type serves to open them and to encrypt the result.
        components.push_back(KeyFromLmk(context, request["component " + std::to_string(i)], keyType, KeyRole::Source));
    }
    const ClearKey key = Combined(components);
    const std::string underLmk = KeyUnderLmk(context, keyType, SchemeNamed(request["key scheme LMK"]), key);
    return {HostError::None, {{"Key under LMK", underLmk}, {"Key check value", CheckValue(key, kShortCheckValue)}}};
}

HostReply FormZmkFromComponents(const CommandContext& context, const RequestFields& request)
{
    std::vector<ClearKey> components;
    // Always three components, where FormKeyFromComponents takes its number from the request.
    for (const char* field : {"ZMK component 1", "ZMK component 2", "ZMK component 3"}) {
        components.push_back(KeyFromLmk(context, request[field], kZmkType, KeyRole::Source));
    }
    const ClearKey zmk = Combined(components);
    // With no scheme named, the ZMK is returned under X; there is no single given key whose tag
    // could be followed, as there is in ReturnedScheme.
    const paycrypto::KeyScheme scheme = SchemeNamed(request.valueOr("key scheme LMK", "X"));
    return {HostError::None,
            {{"ZMK under LMK", KeyUnderLmk(context, kZmkType, scheme, zmk)},
             {"Key check value", CheckValue(zmk, request.valueOr("KCV type", kWholeCheckValue))}}};
}

HostReply ImportKey(const CommandContext& context, const RequestFields& request)
{
    ClearKey zmk = KeyFromLmk(context, request["ZMK"], kZmkType, KeyRole::Source);
    if (request.has("variant")) {
        // Another family's key exchange: n x 08 on the first byte of each
        // 8-byte part of the clear ZMK.
        paycrypto::SecretBytes varied = zmk.bytes();
        // The digit as a number: "3" gives 3, and so a mask of 3 * 8 = 0x18 below.
        const auto n = static_cast<unsigned char>(request["variant"][0] - '0');
        // Touches bytes 0, 8 and 16 of a 24-byte ZMK, and only byte 0 of an 8-byte one.
        for (std::size_t part = 0; part < varied.size(); part += 8) {
            varied[part] ^= static_cast<unsigned char>(n * 0x08);
        }
        // The varied key replaces the ZMK before the import, because the incoming key was
        // encrypted under the variant and would not decrypt under the plain ZMK.
        zmk = ClearKey(KeyAlgorithm::Des, std::move(varied), "ZMK");
    }
    const ClearKey key = KeyFromZmk(context, zmk, request["key under ZMK"], KeyRole::Destination);
    const std::string underLmk = KeyUnderLmk(context, request["key type"], SchemeNamed(request["key scheme LMK"]), key);
    return {HostError::None, {{"Key under LMK", underLmk}, {"Key check value", CheckValue(key, kShortCheckValue)}}};
}

// The reverse of ImportKey, without its variant step: both keys are opened from the LMK, each by
// its own type, and the second is encrypted under the first.
HostReply ExportKey(const CommandContext& context, const RequestFields& request)
{
    const ClearKey zmk = KeyFromLmk(context, request["ZMK"], kZmkType, KeyRole::Source);
    const ClearKey key = KeyFromLmk(context, request["key under LMK"], request["key type"], KeyRole::Destination);
    const std::string underZmk = KeyUnderZmk(zmk, SchemeNamed(request["key scheme ZMK"]), key);
    return {HostError::None, {{"Key under ZMK", underZmk}, {"Key check value", CheckValue(key, kShortCheckValue)}}};
}

HostReply ZpkFromZmkToLmk(const CommandContext& context, const RequestFields& request)
{
    return FromZmkToLmk(context, request, kZpkType, "ZPK under ZMK", "ZPK under LMK");
}

HostReply ZpkFromLmkToZmk(const CommandContext& context, const RequestFields& request)
{
    const ClearKey zmk = KeyFromLmk(context, request["ZMK"], kZmkType, KeyRole::Source);
    // Kept at hand for two uses: it is decrypted, and its tag is the fallback for the scheme of
    // the reply.
    const std::string& given = request["ZPK under LMK"];
    const ClearKey zpk = KeyFromLmk(context, given, kZpkType, KeyRole::Destination);
    const std::string underZmk = KeyUnderZmk(zmk, ReturnedScheme(request, "key scheme ZMK", given), zpk);
    return {HostError::None,
            {{"ZPK under ZMK", underZmk},
             {"Key check value", CheckValue(zpk, request.valueOr("KCV type", kWholeCheckValue))}}};
}

HostReply TerminalKeyFromZmkToLmk(const CommandContext& context, const RequestFields& request)
{
    return FromZmkToLmk(context, request, kTerminalKeyType, "key under ZMK", "Key under LMK");
}

HostReply TerminalKeyFromLmkToTmk(const CommandContext& context, const RequestFields& request)
{
    // TMK and exported key share the type 002, so their roles, not their types, tell them apart.
    const ClearKey tmk = KeyFromLmk(context, request["TMK"], kTerminalKeyType, KeyRole::Source);
    const std::string& given = request["key under LMK"];
    const ClearKey key = KeyFromLmk(context, given, kTerminalKeyType, KeyRole::Destination);
    // KeyUnderZmk serves for a TMK as well, as it takes whatever clear key is to protect the
    // other. No scheme field is read, so the key keeps the scheme it was given in, and the reply
    // carries no check value.
    return {HostError::None, {{"Key under TMK", KeyUnderZmk(tmk, SchemeOfForm(given), key)}}};
}

} // namespace hsmsim::commands
