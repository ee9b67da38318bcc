/*
 * Computes the four-digit value by encrypting one block of PAN, pvki and PIN digits under the PVK
 * and decimalising the result.
 */
#include "pvv.h"

#include <openssl/crypto.h>

#include "decimalise.h"
#include "problems.h"

namespace paycrypto {

std::string Pvv(const BlockCipher& pvk, const Pan& pan, std::string_view pvki, std::string_view pin)
{
    CheckPin(pin, "pin");
    CheckDigits(pvki, 1, 1, "pvki");
    if (pvk.algorithm() != KeyAlgorithm::Des) {
        throw Error("pvk", Problem::WrongLength, HexLengthsOf(KeyAlgorithm::Des));
    }
    // 11 PAN digits, 1 pvki digit and 4 PIN digits make 16, which pack into the 8-byte block.
    std::string parameter = pan.withoutCheckDigit(11) + std::string(pvki) + std::string(pin.substr(0, 4));
    unsigned char block[8];
    PackDigits(parameter, block);
    OPENSSL_cleanse(parameter.data(), parameter.size());
    pvk.encryptEcb(block, block, 8);
    std::string pvv = DecimaliseFirst(block, 8, 4);
    OPENSSL_cleanse(block, sizeof block);
    return pvv;
}

} // namespace paycrypto
