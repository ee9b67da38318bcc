// The stand-in HSM's answers to host commands under an LMK: each request
// read by the commands table's parser (a field that does not fit answered
// with the table's error code), carried out by the command's function, and
// the reply laid out by the table. Never a crash and never an echo: what
// the cryptography refuses is answered with its error code.
#ifndef HSMSIM_COMMANDS_HOST_COMMANDS_H
#define HSMSIM_COMMANDS_HOST_COMMANDS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "command_table.h"
#include "key_parts.h"
#include "lmk.h"
#include "protocol.h"

namespace hsmsim::commands {

// Whether keys decrypted from the LMK are kept for the requests that bring
// them back (key_cache.h), or each decrypted again.
enum class KeyKeeping { Kept, None };

class HostCommands final : public HostCommandAnswerer {
public:
    HostCommands(vaultcheck::CommandTable table, paycrypto::LmkSet lmk, paycrypto::ParityRule parity,
                 KeyKeeping keeping = KeyKeeping::Kept);

    // body: the command code and its fields; out gets the error code and
    // the reply's fields.
    void answerBody(std::string_view body, std::string& out) const override;

    const std::string& lmkCheckValue() const { return checkValue_; }

private:
    vaultcheck::CommandTable table_;
    paycrypto::LmkSet lmk_;
    paycrypto::ParityRule parity_;
    std::string checkValue_;
    std::uint64_t keptKeysHolder_; // 0: none kept
};

} // namespace hsmsim::commands

#endif
