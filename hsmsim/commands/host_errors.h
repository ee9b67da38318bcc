// The error codes the stand-in answers with, one row each: the code on the
// wire and why it is given. Their meanings for an operator are in the
// commands file's error table; the README lists this one.
#ifndef HSMSIM_COMMANDS_HOST_ERRORS_H
#define HSMSIM_COMMANDS_HOST_ERRORS_H

#include <array>
#include <exception>
#include <string_view>

#include "problems.h"

namespace hsmsim::commands {

// X(name, code on the wire, when it is answered)
#define HSMSIM_HOST_ERRORS(X)                                                                                          \
    X(None, "00", "the command was carried out")                                                                       \
    X(VerificationFailed, "01", "a PIN, CVV or MAC did not verify")                                                    \
    X(SourceParity, "10", "the first key of the request lacks odd parity")                                             \
    X(DestinationParity, "11", "the second key of the request lacks odd parity")                                       \
    X(InvalidInput, "15", "a field does not fit its layout, or its value cannot be used")                              \
    X(PinBlockInvalid, "20", "the decrypted PIN block holds no valid PIN")                                             \
    X(PinBlockFormat, "23", "a PIN block format code the stand-in does not have")                                      \
    X(PinLength, "24", "a PIN of fewer than 4 or more than 12 digits, or longer than the request allows")              \
    X(KeyScheme, "26", "a key scheme letter that is none of Z, U, T, X, Y")                                            \
    X(KeyLengths, "27", "a key whose length the scheme, the protecting key or the algorithm does not take")            \
    X(CommandDisabled, "68", "a command the stand-in does not answer")                                                 \
    X(DataLength, "80", "data shorter than its length field says")

enum class HostError {
#define HSMSIM_HOST_ERROR_ENUM(name, code, when) name,
    HSMSIM_HOST_ERRORS(HSMSIM_HOST_ERROR_ENUM)
#undef HSMSIM_HOST_ERROR_ENUM
};

struct HostErrorRow {
    HostError error;
    std::string_view code;
    std::string_view when;
};

inline constexpr std::array kHostErrors{
#define HSMSIM_HOST_ERROR_ROW(name, code, when) HostErrorRow{HostError::name, code, when},
    HSMSIM_HOST_ERRORS(HSMSIM_HOST_ERROR_ROW)
#undef HSMSIM_HOST_ERROR_ROW
};

constexpr std::string_view CodeOf(HostError error)
{
    return kHostErrors[static_cast<std::size_t>(error)].code;
}

// A request the stand-in will not carry out: its reply stops at the code.
class Refusal : public std::exception {
public:
    explicit Refusal(HostError error) : error_(error) { }
    HostError error() const { return error_; }
    const char* what() const noexcept override { return kHostErrors[static_cast<std::size_t>(error_)].code.data(); }

private:
    HostError error_;
};

// What a refusal of the cryptography below answers. Parity is left to the
// caller, which knows whether the key was the source or the destination.
HostError ErrorFor(paycrypto::Problem problem);

} // namespace hsmsim::commands

#endif
