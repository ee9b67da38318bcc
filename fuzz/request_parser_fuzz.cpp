// Any request text parsed against the shipped commands file: its fields,
// or a refusal naming a field and an error code, never a crash; and fields
// it reads build the same request again, so the stand-in answers what the
// operator's builder sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "command_table.h"
#include "request_builder.h"
#include "request_parser.h"

namespace {

const vaultcheck::CommandTable& shipped()
{
    static const auto table = [] {
        auto loaded = vaultcheck::CommandTable::Load(COMMANDS_JSON);
        if (!std::holds_alternative<vaultcheck::CommandTable>(loaded)) {
            std::abort();
        }
        return std::get<vaultcheck::CommandTable>(std::move(loaded));
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string request(reinterpret_cast<const char*>(data), size);
    const auto parsed = vaultcheck::ParseRequest(shipped(), request);
    if (const auto* refusal = std::get_if<vaultcheck::FieldRefusal>(&parsed)) {
        if (refusal->field.empty() && request.size() >= 2) {
            std::abort();
        }
        if (refusal->errorCode.size() != 2 && refusal->problem != vaultcheck::FieldProblem::UnknownCommand) {
            std::abort();
        }
        return 0;
    }
    const auto& fields = std::get<vaultcheck::ParsedRequest>(parsed);
    const auto built = vaultcheck::BuildRequest(*fields.command, fields.fields);
    if (!std::holds_alternative<vaultcheck::BuiltRequest>(built) ||
        std::get<vaultcheck::BuiltRequest>(built).text != request) {
        std::abort();
    }
    return 0;
}
