// The TLS versions vaultcheck names: the lowest a client accepts, the
// highest hsmsim offers. One table gives each its name as options and
// suites write it, as the dialog lists it, and its number on the wire.
#ifndef VAULTCHECK_TLS_VERSION_H
#define VAULTCHECK_TLS_VERSION_H

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaultcheck {

enum class TlsVersion { V1_2, V1_3 };

struct TlsVersionFacts {
    TlsVersion version;
    std::string_view name;  // options and suites: "1.3"
    std::string_view shown; // the dialog's list: "TLS 1.3"
    int wireNumber;         // the record layer's version field
};

// Oldest first: the dialog lists them in this order.
inline constexpr std::array kTlsVersions{
    TlsVersionFacts{TlsVersion::V1_2, "1.2", "TLS 1.2", 0x0303},
    TlsVersionFacts{TlsVersion::V1_3, "1.3", "TLS 1.3", 0x0304},
};

constexpr const TlsVersionFacts& FactsOf(TlsVersion version)
{
    for (const TlsVersionFacts& facts : kTlsVersions) {
        if (facts.version == version) {
            return facts;
        }
    }
    return kTlsVersions.front();
}

// The version name spells, exactly; nothing for any other text.
constexpr std::optional<TlsVersion> TlsVersionNamed(std::string_view name)
{
    for (const TlsVersionFacts& facts : kTlsVersions) {
        if (facts.name == name) {
            return facts.version;
        }
    }
    return std::nullopt;
}

// Every name with its version, as a command line option takes them.
inline std::vector<std::pair<std::string, TlsVersion>> TlsVersionNames()
{
    std::vector<std::pair<std::string, TlsVersion>> names;
    for (const TlsVersionFacts& facts : kTlsVersions) {
        names.emplace_back(facts.name, facts.version);
    }
    return names;
}

} // namespace vaultcheck

#endif
