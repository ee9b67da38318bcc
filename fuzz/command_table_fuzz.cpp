// The commands file loader over any text: a table or a refusal that says
// where, never a crash or a hang; every request layout it accepts reads
// any request without a crash either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "command_table.h"
#include "request_builder.h"
#include "request_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto loaded = vaultcheck::CommandTable::Parse(text);
    if (const auto* error = std::get_if<vaultcheck::TableError>(&loaded)) {
        if (error->message.empty()) {
            std::abort();
        }
        return 0;
    }
    const auto& table = std::get<vaultcheck::CommandTable>(loaded);
    for (const auto& [code, command] : table.commands()) {
        // The file's own text as a request, and the layout's defaults built.
        (void)vaultcheck::ParseRequestFields(command, text);
        (void)vaultcheck::BuildRequest(command, {});
    }
    return 0;
}
