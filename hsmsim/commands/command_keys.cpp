/*
 * Moves keys between their encrypted forms and clear keys, under the LMK or a ZMK, and turns the
 * cryptography's errors into host error codes. A key coming in is parsed by Parsed and decrypted
 * inside Checked, which needs the key's role to pick the parity code. With a kept-keys holder in
 * the context, LMK keys go through the key cache; without one each call decrypts afresh.
 */
#include "command_keys.h"

#include "parity_kcv.h"
#include "problems.h"
#include "zmk.h"

namespace hsmsim::commands {

namespace {

HostError ParityErrorOf(KeyRole role)
{
    return role == KeyRole::Source ? HostError::SourceParity : HostError::DestinationParity;
}

paycrypto::EncryptedKey Parsed(std::string_view form)
{
    try {
        return paycrypto::EncryptedKey::Parse(form, "key");
    } catch (const paycrypto::Error& error) {
        // A length the tag does not call for: the table let through a key
        // form the cryptography has no scheme for.
        throw Refusal(error.problem() == paycrypto::Problem::WrongLength ? HostError::KeyLengths
                                                                         : HostError::InvalidInput);
    }
}

// Runs decrypt and translates a parity error alone, 10 for a source key and 11 for a destination
// key.
template <typename Decrypt> paycrypto::ClearKey Checked(Decrypt decrypt, KeyRole role)
{
    try {
        return decrypt();
    } catch (const paycrypto::Error& error) {
        if (error.problem() == paycrypto::Problem::BadParity) {
            throw Refusal(ParityErrorOf(role));
        }
        // Other failures go on unchanged as the cryptography's own Error, not as a Refusal.
        throw;
    }
}

paycrypto::ClearKey DecryptedFromLmk(const CommandContext& context, std::string_view form, std::string_view keyType,
                                     KeyRole role)
{
    const paycrypto::LmkKeyType type = paycrypto::KeyTypeNamed(keyType, "key type");
    const paycrypto::EncryptedKey key = Parsed(form);
    return Checked([&] { return paycrypto::DecryptUnderLmk(context.lmk, type, key, context.parity); }, role);
}

} // namespace

paycrypto::ClearKey KeyFromLmk(const CommandContext& context, std::string_view form, std::string_view keyType,
                               KeyRole role)
{
    // With nothing kept, the key is returned directly and no DecryptedKey is built around it.
    if (context.keptKeysHolder == 0) {
        return DecryptedFromLmk(context, form, keyType, role);
    }
    return CipherFromLmk(context, form, keyType, role)->key;
}

std::shared_ptr<const DecryptedKey> CipherFromLmk(const CommandContext& context, std::string_view form,
                                                  std::string_view keyType, KeyRole role)
{
    // The role is not handed to KeptKey; it only matters here, in choosing the error when a
    // decryption fails parity.
    const auto decrypt = [&] { return DecryptedFromLmk(context, form, keyType, role); };
    if (context.keptKeysHolder == 0) {
        return std::make_shared<const DecryptedKey>(decrypt());
    }
    return KeptKey(context.keptKeysHolder, keyType, form, decrypt);
}

paycrypto::ClearKey KeyFromZmk(const CommandContext& context, const paycrypto::ClearKey& zmk, std::string_view form,
                               KeyRole role)
{
    const paycrypto::EncryptedKey key = Parsed(form);
    return Checked([&] { return paycrypto::DecryptUnderZmk(zmk, key, context.parity); }, role);
}

std::string KeyUnderLmk(const CommandContext& context, std::string_view keyType, paycrypto::KeyScheme scheme,
                        const paycrypto::ClearKey& key)
{
    const paycrypto::LmkKeyType type = paycrypto::KeyTypeNamed(keyType, "key type");
    return paycrypto::EncryptUnderLmk(context.lmk, type, scheme, key).text();
}

std::string KeyUnderZmk(const paycrypto::ClearKey& zmk, paycrypto::KeyScheme scheme, const paycrypto::ClearKey& key)
{
    return paycrypto::EncryptUnderZmk(zmk, scheme, key).text();
}

// Whatever the lookup objects to in the letter, the answer is the one code 26.
paycrypto::KeyScheme SchemeNamed(std::string_view letter)
{
    try {
        return paycrypto::SchemeNamed(letter, "key scheme");
    } catch (const paycrypto::Error&) {
        throw Refusal(HostError::KeyScheme);
    }
}

paycrypto::KeyScheme SchemeOfForm(std::string_view form)
{
    // The whole form is parsed, not just its tag, so a malformed key is refused here with 15 or
    // 27.
    return Parsed(form).scheme();
}

// The size must equal one of the list: with {16, 24}, a key of 8 bytes is refused. An empty list
// refuses every key.
void RequireKeyBytes(const paycrypto::ClearKey& key, std::initializer_list<std::size_t> sizes)
{
    for (const std::size_t size : sizes) {
        if (key.size() == size) {
            return;
        }
    }
    throw Refusal(HostError::KeyLengths);
}

std::string CheckValue(const paycrypto::ClearKey& key, std::string_view kcvType)
{
    // Any type but "1", an empty one included, gives 16 digits. The number selects the overload
    // below, so this does not call itself.
    return CheckValue(key, kcvType == "1" ? 6 : 16);
}

std::string CheckValue(const paycrypto::ClearKey& key, std::size_t hexDigits)
{
    return paycrypto::KeyCheckValue(key, hexDigits);
}

} // namespace hsmsim::commands
