// Why a key's passphrase file cannot be used, said after its name.
#ifndef VAULTCHECK_PASSPHRASE_TEXTS_H
#define VAULTCHECK_PASSPHRASE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::texts::passphrase {

inline constexpr Bilingual kCannotOpen{"无法打开", "cannot be opened"};
inline constexpr Bilingual kCannotRead{"无法读取", "cannot be read"};
// %1 the most bytes a passphrase may have.
inline constexpr Bilingual kTooLong{"第一行超过%1个字节", "its first line is longer than %1 bytes"};

inline constexpr std::array kAll{kCannotOpen, kCannotRead, kTooLong};

} // namespace vaultcheck::texts::passphrase

#endif
