// What a YAML suite expands to once its aliases are followed. A suite file
// is at most kMaxSuiteBytes, but an alias repeats its anchor's whole value
// wherever it stands, and the loader copies that value into every step it
// reaches: 160,000 aliases of a 400 KB request would be 64 GB. The events of
// the document are weighed before any node is copied, each alias by what
// its anchor weighs, and the suite is refused at the first place past the
// bounds below.
#ifndef VAULTCHECK_SUITE_EXPANSION_H
#define VAULTCHECK_SUITE_EXPANSION_H

#include <cstdint>
#include <optional>
#include <string>

#include "suite.h"
#include "suite_size.h"

namespace vaultcheck {

// Each value or key weighs its bytes plus kSuiteNodeWeight, each map or
// list kSuiteNodeWeight: what copying it costs, roughly. A suite without
// aliases weighs at most about four times its size (a list of one-character
// values), so the bound is reached through aliases only.
inline constexpr std::uint64_t kSuiteNodeWeight = 8;
inline constexpr std::uint64_t kMostSuiteExpansion = 8 * kMaxSuiteBytes;

// The first place where text, followed through its aliases, is past the
// weight or the steps' count above: ExpandsTooFar or TooManySteps, with
// the bound as detail. Syntax errors are thrown as the parser throws them.
std::optional<SuiteError> CheckSuiteExpansion(const std::string& text);

} // namespace vaultcheck

#endif
