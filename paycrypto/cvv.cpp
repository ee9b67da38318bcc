/*
 * Packs PAN, expiry and service code into two 8-byte blocks, chains them through key A and then
 * the key pair, and takes three decimal digits from the result.
 */
#include "cvv.h"

#include "decimalise.h"
#include "problems.h"

namespace paycrypto {

namespace {

const ClearKey& DoubleLength(const ClearKey& cvk)
{
    if (cvk.algorithm() != KeyAlgorithm::Des || cvk.size() != 16) {
        throw Error("cvk", Problem::WrongLength, "32 hex digits (key A and key B)");
    }
    return cvk;
}

} // namespace

// DoubleLength runs while a_ is initialised, before its 8 bytes are read and before ab_ is built.
CvvKey::CvvKey(const ClearKey& cvk)
    : a_(ClearKey(KeyAlgorithm::Des, SecretBytes(DoubleLength(cvk).bytes().data(), 8), "cvk")), ab_(cvk)
{
}

std::string Cvv(const CvvKey& cvk, const Pan& pan, std::string_view expiry, std::string_view serviceCode)
{
    CheckDigits(expiry, 4, 4, "expiry");
    CheckDigits(serviceCode, 3, 3, "service code");
    std::string data = pan.digits() + std::string(expiry) + std::string(serviceCode);
    // A 16-digit PAN gives 23 digits, so nine zeros follow.
    data.resize(32, '0');
    unsigned char blocks[16];
    PackDigits(data, blocks);
    unsigned char result[8];
    cvk.a().encryptEcb(blocks, result, 8);
    for (std::size_t i = 0; i < 8; ++i) {
        result[i] ^= blocks[8 + i];
    }
    cvk.ab().encryptEcb(result, result, 8);
    return DecimaliseFirst(result, 8, 3);
}

} // namespace paycrypto
