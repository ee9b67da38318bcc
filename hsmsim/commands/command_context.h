// What every command function works with: the LMK it holds, whether key
// parity is checked, the request's fields by the table's names, and the
// reply it gives back (the error code and the fields by the table's names).
#ifndef HSMSIM_COMMANDS_COMMAND_CONTEXT_H
#define HSMSIM_COMMANDS_COMMAND_CONTEXT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "field_check.h"
#include "host_errors.h"
#include "key_parts.h"
#include "lmk.h"

namespace hsmsim::commands {

struct CommandContext {
    const paycrypto::LmkSet& lmk;
    std::string_view lmkCheckValue; // computed once, for NC
    paycrypto::ParityRule parity = paycrypto::ParityRule::Check;
    // Who holds this LMK and rule, for the keys kept decrypted (key_cache.h);
    // 0: none kept, each key decrypted again.
    std::uint64_t keptKeysHolder = 0;
};

// The value named name: the table's own spelling found by a plain compare,
// any other the forgiving way (field_check.h), which costs a normalised
// copy of every name it passes.
const std::string* FieldNamed(const vaultcheck::FieldValues& values, std::string_view name);

// A parsed request's fields, by the names the commands file gives them.
class RequestFields {
public:
    explicit RequestFields(const vaultcheck::FieldValues& values) : values_(values) { }
    // A field the layout always reads (15 when the table read none: a
    // commands file that lacks it).
    const std::string& operator[](std::string_view name) const;
    // A field the request may leave off, or fallback.
    std::string_view valueOr(std::string_view name, std::string_view fallback) const;
    bool has(std::string_view name) const;

private:
    const vaultcheck::FieldValues& values_;
};

struct HostReply {
    HostError error = HostError::None;
    vaultcheck::FieldValues fields; // by the names of the command's reply layout
};

inline HostReply Verified(bool matches)
{
    return HostReply{matches ? HostError::None : HostError::VerificationFailed, {}};
}

} // namespace hsmsim::commands

#endif
