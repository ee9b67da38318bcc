/*
 * Reads one line byte by byte up to a limit, and returns either the line or a reason in the
 * process's language.
 */
#include "passphrase_file.h"

#include <fstream>
#include <utility>

#include "language.h"

namespace vaultcheck {

PassphraseFile ReadPassphraseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, std::string(Say({"无法打开", "cannot be opened"}))};
    }
    std::string line;
    char c = 0;
    // Goes two bytes past the limit: 1023 bytes and a carriage return make 1024, and one more read
    // shows whether a line feed follows.
    while (line.size() <= kPassphraseMaxBytes + 1 && in.get(c) && c != '\n') {
        line += c;
    }
    // Only bad() counts: a last line without a line break also sets eof and fail.
    if (in.bad()) {
        return {std::nullopt, std::string(Say({"无法读取", "cannot be read"}))};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > kPassphraseMaxBytes) {
        const std::string most = std::to_string(kPassphraseMaxBytes);
        return {std::nullopt, std::string(Say({"第一行超过", "its first line is longer than "})) + most +
                    std::string(Say({"个字节", " bytes"}))};
    }
    return {std::move(line), {}};
}

} // namespace vaultcheck
