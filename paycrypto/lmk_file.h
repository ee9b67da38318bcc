// An LMK set read from a text file: a line per pair, "00-01 LEFT RIGHT"
// in hex, with # comments and blank lines; all twenty pairs, each once.
#ifndef PAYCRYPTO_LMK_FILE_H
#define PAYCRYPTO_LMK_FILE_H

#include <string>
#include <string_view>

#include "lmk.h"

namespace paycrypto {

LmkSet ParseLmkText(std::string_view text, std::string_view source);
LmkSet ReadLmkFile(const std::string& path);

// The published test LMK as the programs ship it: share/vaultcheck beside
// an installed program's bin/ folder, where the build tree keeps a copy too.
std::string DefaultLmkPath();

} // namespace paycrypto

#endif
