// A key's passphrase, read from the first line of a file: a passphrase on
// the command line would show in every user's process list, and a prompt
// would hang a run that has no one at its terminal.
#ifndef VAULTCHECK_PASSPHRASE_FILE_H
#define VAULTCHECK_PASSPHRASE_FILE_H

#include <cstddef>
#include <optional>
#include <string>

namespace vaultcheck {

// OpenSSL hands a passphrase callback 1024 bytes, its end included.
inline constexpr std::size_t kPassphraseMaxBytes = 1023;

struct PassphraseFile {
    std::optional<std::string> passphrase; // its first line, without the line break
    std::string why;                       // when there is none: why, in English
};

// Reads no more than the longest passphrase and a line break, so an endless
// file cannot fill memory.
PassphraseFile ReadPassphraseFile(const std::string& path);

} // namespace vaultcheck

#endif
