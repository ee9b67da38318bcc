// Keys as commands take and give them: decrypted from the LMK by key type
// (or from a ZMK or TMK), a parity error answered 10 or 11 by whether the
// key is the request's source or destination; encrypted back by scheme;
// their check values of 16 or 6 hex digits.
#ifndef HSMSIM_COMMANDS_COMMAND_KEYS_H
#define HSMSIM_COMMANDS_COMMAND_KEYS_H

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "clear_key.h"
#include "command_context.h"
#include "key_cache.h"
#include "key_form.h"

namespace hsmsim::commands {

// The first key of a request (10 on a parity error) or a later one (11).
enum class KeyRole { Source, Destination };

// keyType: three characters (001) or the older commands' two (01).
paycrypto::ClearKey KeyFromLmk(const CommandContext& context, std::string_view form, std::string_view keyType,
                               KeyRole role);
// The same key with its cipher ready, for a key that encrypts or decrypts.
std::shared_ptr<const DecryptedKey> CipherFromLmk(const CommandContext& context, std::string_view form,
                                                  std::string_view keyType, KeyRole role);
paycrypto::ClearKey KeyFromZmk(const CommandContext& context, const paycrypto::ClearKey& zmk, std::string_view form,
                               KeyRole role);

std::string KeyUnderLmk(const CommandContext& context, std::string_view keyType, paycrypto::KeyScheme scheme,
                        const paycrypto::ClearKey& key);
std::string KeyUnderZmk(const paycrypto::ClearKey& zmk, paycrypto::KeyScheme scheme, const paycrypto::ClearKey& key);

// A key scheme field's letter (26 for any other).
paycrypto::KeyScheme SchemeNamed(std::string_view letter);
// The scheme a key of this form was given in: a returned key keeps it
// unless the request names another.
paycrypto::KeyScheme SchemeOfForm(std::string_view form);

// 27 unless the key has one of these lengths in bytes.
void RequireKeyBytes(const paycrypto::ClearKey& key, std::initializer_list<std::size_t> sizes);

// The check value: kcvType "0" 16 hex, "1" 6 hex.
std::string CheckValue(const paycrypto::ClearKey& key, std::string_view kcvType);
std::string CheckValue(const paycrypto::ClearKey& key, std::size_t hexDigits);

} // namespace hsmsim::commands

#endif
