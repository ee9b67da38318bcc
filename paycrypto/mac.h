// Message authentication codes: ISO 9797-1 MAC algorithm 1 (CBC-MAC with
// the whole key) and 3 (the retail MAC of ANSI X9.19), with padding
// methods 0 to 2; ANSI X9.9 (single-length key, zero padding); AES-CMAC.
// Each returns the whole final block; callers send its leftmost bytes.
#ifndef PAYCRYPTO_MAC_H
#define PAYCRYPTO_MAC_H

#include <string_view>

#include "clear_key.h"
#include "secret.h"

namespace paycrypto {

enum class MacAlgorithm { Iso9797Alg1, Iso9797Alg3, AnsiX99, AesCmac };
enum class MacPadding { Method0, Method1, Method2 };

struct MacAlgorithmRow {
    MacAlgorithm algorithm;
    std::string_view code; // as the command line names it
    std::string_view name;
};

const MacAlgorithmRow& RowOf(MacAlgorithm algorithm);
MacAlgorithm MacAlgorithmNamed(std::string_view code, std::string_view field);
MacPadding MacPaddingNamed(std::string_view code, std::string_view field);

// The data padded by method (method 0 refuses data that is not whole blocks).
Bytes PadForMac(const Bytes& data, MacPadding padding, std::size_t blockSize);

// padding is not used by X9.9 (zero padding) nor CMAC (its own).
Bytes ComputeMac(MacAlgorithm algorithm, const ClearKey& key, const Bytes& data, MacPadding padding);

} // namespace paycrypto

#endif
