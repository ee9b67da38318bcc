// The TLS versions' names as a help text lists them, in either language:
// "1.2 or 1.3", "1.2 或 1.3"; for tests that tie such a text to the table.
#ifndef VAULTCHECK_TESTS_TLS_VERSION_WORDS_H
#define VAULTCHECK_TESTS_TLS_VERSION_WORDS_H

#include <string>

#include "tls_version.h"

namespace vaultcheck {

struct ListedWords {
    std::string zh;
    std::string en;
};

inline ListedWords TlsVersionsListed()
{
    std::string zh;
    std::string en;
    for (std::size_t i = 0; i < kTlsVersions.size(); ++i) {
        const bool last = i + 1 == kTlsVersions.size();
        if (i > 0) {
            zh += last ? " 或 " : "、";
            en += last ? " or " : ", ";
        }
        zh += kTlsVersions[i].name;
        en += kTlsVersions[i].name;
    }
    return {zh, en};
}

} // namespace vaultcheck

#endif
