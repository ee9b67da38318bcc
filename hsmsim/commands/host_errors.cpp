/*
 * Turns a problem reported by the cryptography into the host error to answer, by searching a small
 * table. HostCommands::answerBody uses it for a paycrypto::Error that a command function lets
 * through.
 */
#include "host_errors.h"

namespace hsmsim::commands {

namespace {

struct ProblemCode {
    paycrypto::Problem problem;
    HostError error;
};

// Every other problem is data that cannot be used: 15.
constexpr std::array kProblemCodes{
    ProblemCode{paycrypto::Problem::BadParity, HostError::SourceParity},
    ProblemCode{paycrypto::Problem::PinLength, HostError::PinLength},
    ProblemCode{paycrypto::Problem::UnknownFormat, HostError::PinBlockFormat},
    ProblemCode{paycrypto::Problem::UnknownScheme, HostError::KeyScheme},
    ProblemCode{paycrypto::Problem::SchemeMismatch, HostError::KeyLengths},
    ProblemCode{paycrypto::Problem::PinBlockInvalid, HostError::PinBlockInvalid},
};

} // namespace

// BadParity gives 10, the source key's code, here; 11 has no row, since the problem alone does not
// say which key it was.
HostError ErrorFor(paycrypto::Problem problem)
{
    for (const ProblemCode& row : kProblemCodes) {
        if (row.problem == problem) {
            return row.error;
        }
    }
    return HostError::InvalidInput;
}

} // namespace hsmsim::commands
