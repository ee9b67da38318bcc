// Where a value stands in a JSON text, by the keys and indices that lead to
// it: the parser keeps no places, and a refusal of a commands file entry
// names its line and column so that an operator finds it in an editor.
#ifndef VAULTCHECK_JSON_PLACES_H
#define VAULTCHECK_JSON_PLACES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vaultcheck::jsonplaces {

using Step = std::variant<std::string, std::size_t>;
using Path = std::vector<Step>;

struct Place {
    std::size_t line = 0; // from 1; 0: not found
    std::size_t column = 0;
};

// The line and column (from 1, counting bytes) where the value at path
// starts in text, which must be valid JSON; the deepest value found when
// the path goes further than the text does.
Place PlaceOf(std::string_view text, const Path& path);

// The line and column of a byte offset.
Place PlaceAt(std::string_view text, std::size_t offset);

} // namespace vaultcheck::jsonplaces

#endif
