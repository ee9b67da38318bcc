// The columns UTF-8 text takes on a terminal, for lining words up in
// columns: the help's descriptions, a reply's labels, the comparison table.
#ifndef VAULTCHECK_DISPLAY_WIDTH_H
#define VAULTCHECK_DISPLAY_WIDTH_H

#include <cstddef>
#include <string_view>

namespace vaultcheck {

// A character past U+07FF (three or four bytes: the CJK ideographs, kana,
// Hangul and the fullwidth forms the Chinese words use) takes two columns,
// any other one; continuation bytes take none, so a stray one costs
// nothing and a stray lead byte one or two.
std::size_t DisplayWidth(std::string_view text);

} // namespace vaultcheck

#endif
