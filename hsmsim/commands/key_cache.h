// Keys already decrypted from the LMK, kept per serving thread: a request
// that brings back a key an earlier one brought (the same encrypted key
// under the same key type) costs neither its decryption nor its cipher's
// key schedule, which together are most of a PIN translation's work. Per
// thread, since a kept cipher serves one thread at a time; bounded, the
// oldest entry going first; clear keys wiped as they go.
#ifndef HSMSIM_COMMANDS_KEY_CACHE_H
#define HSMSIM_COMMANDS_KEY_CACHE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "block_cipher.h"
#include "clear_key.h"

namespace hsmsim::commands {

struct DecryptedKey {
    explicit DecryptedKey(paycrypto::ClearKey clear) : key(std::move(clear)), cipher(key) { }
    paycrypto::ClearKey key;
    paycrypto::BlockCipher cipher;
};

// Entries a thread keeps.
inline constexpr std::size_t kKeysKeptPerThread = 64;

// The key of holder (one LMK and parity rule) by keyType and form, from
// this thread's cache, or decrypted by decrypt and kept. A refusal of
// decrypt is thrown on and nothing kept.
std::shared_ptr<const DecryptedKey> KeptKey(std::uint64_t holder, std::string_view keyType, std::string_view form,
                                            const std::function<paycrypto::ClearKey()>& decrypt);

} // namespace hsmsim::commands

#endif
