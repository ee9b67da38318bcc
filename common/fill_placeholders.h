// Filling in a message's particulars: %1, %2, ... in a pattern replaced by
// the arguments in order. Every message of the tools and hsmsim's log go
// through it, so a particular is filled the same way wherever it is said.
#ifndef VAULTCHECK_FILL_PLACEHOLDERS_H
#define VAULTCHECK_FILL_PLACEHOLDERS_H

#include <initializer_list>
#include <string>
#include <string_view>

#include "language.h"

namespace vaultcheck {

// Replaces %1, %2, ... in pattern with the arguments in order; a
// placeholder past the arguments, and any other %, stays as it is.
std::string FillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> args);

// text in the process's language, with %1, %2, ... filled in.
inline std::string SayFilled(const Bilingual& text, std::initializer_list<std::string_view> args = {})
{
    return FillPlaceholders(Say(text), args);
}

} // namespace vaultcheck

#endif
