/*
 * Makes keys from given bytes, hex or random data, each route ending in the one constructor that
 * checks the length. Parity is set on random DES keys only; a supplied key keeps its bits as
 * given.
 */
#include "clear_key.h"

#include "hex.h"
#include "parity_kcv.h"
#include "problems.h"

namespace paycrypto {

namespace {

bool LengthFits(KeyAlgorithm algorithm, std::size_t size)
{
    return algorithm == KeyAlgorithm::Des ? (size == 8 || size == 16 || size == 24)
                                          : (size == 16 || size == 24 || size == 32);
}

} // namespace

std::string HexLengthsOf(KeyAlgorithm algorithm)
{
    return algorithm == KeyAlgorithm::Des ? "16, 32 or 48 hex digits" : "32, 48 or 64 hex digits";
}

ClearKey::ClearKey(KeyAlgorithm algorithm, SecretBytes bytes, std::string_view field)
    : algorithm_(algorithm), bytes_(std::move(bytes))
{
    // Reads the member, because the parameter has already been moved from.
    if (!LengthFits(algorithm, bytes_.size())) {
        throw Error(std::string(field), Problem::WrongLength, HexLengthsOf(algorithm));
    }
}

ClearKey ClearKey::FromHex(KeyAlgorithm algorithm, std::string_view hex, std::string_view field)
{
    return ClearKey(algorithm, SecretFromHex(hex, field), field);
}

ClearKey ClearKey::Random(KeyAlgorithm algorithm, std::size_t size)
{
    SecretBytes bytes(size);
    FillRandom(bytes.data(), bytes.size(), "random key");
    if (algorithm == KeyAlgorithm::Des) {
        FixOddParity(bytes);
    }
    // An unfit size is refused here, after the bytes have been drawn.
    return ClearKey(algorithm, std::move(bytes), "random key");
}

std::string ClearKey::hex() const
{
    return ToHex(bytes_);
}

} // namespace paycrypto
