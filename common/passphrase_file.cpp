/*
 * Takes a file's first line as a passphrase, or says in the process's language why it cannot.
 */
#include "passphrase_file.h"

#include <fstream>
#include <utility>

#include "fill_placeholders.h"
#include "language.h"
#include "passphrase_texts.h"

namespace vaultcheck {

PassphraseFile ReadPassphraseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, std::string(Say(texts::passphrase::kCannotOpen))};
    }
    std::string line;
    char c = 0;
    // Stops at 1025 bytes: 1023 and a '\r' must still reach their '\n', and a longer line must
    // show as too long.
    while (line.size() <= kPassphraseMaxBytes + 1 && in.get(c) && c != '\n') {
        line += c;
    }
    // Reaching the end of the file does not set badbit, so a last line without a break is
    // accepted.
    if (in.bad()) {
        return {std::nullopt, std::string(Say(texts::passphrase::kCannotRead))};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > kPassphraseMaxBytes) {
        return {std::nullopt, vaultcheck::FillPlaceholders(Say(texts::passphrase::kTooLong), {std::to_string(kPassphraseMaxBytes)})};
    }
    return {std::move(line), {}};
}

} // namespace vaultcheck
