// A command's request and reply layouts read from their JSON entries, each
// refusal with the path to the entry, which the loader turns into a line
// and column of the file.
#ifndef VAULTCHECK_TABLE_FIELDS_H
#define VAULTCHECK_TABLE_FIELDS_H

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "command_table.h"
#include "json_places.h"

namespace vaultcheck::tablefields {

struct Flaw {
    std::string message;
    jsonplaces::Path path;
};

// where: the command as messages name it; path: the list's own path.
std::variant<std::vector<LayoutItem>, Flaw> RequestLayout(const nlohmann::json& list, const std::string& where,
                                                          const jsonplaces::Path& path);
std::variant<std::vector<TableField>, Flaw> ReplyLayout(const nlohmann::json& list, const std::string& where,
                                                        const jsonplaces::Path& path);

} // namespace vaultcheck::tablefields

#endif
