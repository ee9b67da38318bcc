#include "passphrase_file.h"

#include <fstream>
#include <utility>

namespace vaultcheck {

PassphraseFile ReadPassphraseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, "cannot be opened"};
    }
    std::string line;
    char c = 0;
    while (line.size() <= kPassphraseMaxBytes + 1 && in.get(c) && c != '\n') {
        line += c;
    }
    if (in.bad()) {
        return {std::nullopt, "cannot be read"};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > kPassphraseMaxBytes) {
        return {std::nullopt, "its first line is longer than " + std::to_string(kPassphraseMaxBytes) + " bytes"};
    }
    return {std::move(line), {}};
}

} // namespace vaultcheck
