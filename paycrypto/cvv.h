// Card verification values (3 digits) under a CVK, key A and key B
// together. The same computation gives CVC2/CVV2 (service code 000) and
// iCVV (service code 999).
#ifndef PAYCRYPTO_CVV_H
#define PAYCRYPTO_CVV_H

#include <string>
#include <string_view>

#include "block_cipher.h"
#include "clear_key.h"
#include "pan.h"

namespace paycrypto {

// The CVK's two ciphers, kept: key A alone, and A, B, A as TDES.
class CvvKey {
public:
    explicit CvvKey(const ClearKey& cvk);
    const BlockCipher& a() const { return a_; }
    const BlockCipher& ab() const { return ab_; }

private:
    BlockCipher a_;
    BlockCipher ab_;
};

// expiry YYMM, serviceCode 3 digits.
std::string Cvv(const CvvKey& cvk, const Pan& pan, std::string_view expiry, std::string_view serviceCode);

} // namespace paycrypto

#endif
