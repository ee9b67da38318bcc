// Why an input was refused, one row per reason: the library's errors carry
// the reason and the field it concerns, never the value (which may be a
// key or a PIN), so a refusal can be printed or logged as it stands.
#ifndef PAYCRYPTO_PROBLEMS_H
#define PAYCRYPTO_PROBLEMS_H

#include <stdexcept>
#include <string>
#include <string_view>

#include "language.h"

namespace paycrypto {

enum class Problem {
    NotHex,
    OddHex,
    WrongLength,
    BadParity,
    NotDigits,
    PanLength,
    PinLength,
    UnknownFormat,
    UnknownScheme,
    UnknownKeyType,
    SchemeMismatch,
    PinBlockInvalid,
    MacMismatch,
    BlockLengthLies,
    BadHeader,
    Malformed,
    NeedsKey,
    NotBlockMultiple,
    OutOfRange,
    ProviderMissing,
    RandomFailed,
    Unreadable,
};

struct ProblemRow {
    Problem problem;
    vaultcheck::Bilingual text; // %1: the field, %2: what was expected (no secret)
};

// The one table of reasons.
const ProblemRow& RowOf(Problem problem);

// A refused input, or a failure of OpenSSL below. what() is in English;
// Explained() gives the text in a language of choice.
class Error : public std::runtime_error {
public:
    Error(std::string field, Problem problem, std::string expected = {});
    const std::string& field() const { return field_; }
    Problem problem() const { return problem_; }
    const std::string& expected() const { return expected_; }

private:
    std::string field_;
    Problem problem_;
    std::string expected_;
};

std::string Explained(const Error& error, vaultcheck::Language language);

} // namespace paycrypto

#endif
